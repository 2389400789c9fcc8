// The check of a saved video file, with a decoder that answers at once (FFmpeg) and one that
// opens in its own time (as the browser's does).
#include "engine/media/video_file_check.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/backend/ffmpeg/ffmpeg_video_decoder.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/media/media_services.h"
#include "tests/engine/backend/test_video_writer.h"
#include "tests/engine/media/late_opening_decoder.h"
#include "tests/engine/media/test_files.h"

namespace Engine {
namespace {

// A component with no behaviour of its own, there to be the host that a check is tied to.
class CheckHost : public Cloneable<CheckHost> {};

class VideoFileCheckTest : public ::testing::Test {
protected:
    void TearDown() override {
        harness.Quit();
        MediaServices::Reset();
    }
    // Starts a check and records its outcome. The callback may run before CheckVideoFile returns
    // or in a later frame, and it holds this, so the fixture has to outlive it.
    void Check(const std::filesystem::path& path) {
        CheckVideoFile(*host, path, [this](std::string problem) {
            ++answers;
            answer = std::move(problem);
        });
    }

    Testing::TempFolder dir;
    Harness harness;
    // Members are built in the order they are declared, so the harness exists before this object
    // is created.
    CheckHost* host = GameObject::Create("Host")->AddComponent<CheckHost>();
    int answers = 0;
    // Empty until an answer comes, which differs from an answer of "", meaning that the file is
    // good.
    std::optional<std::string> answer;
};

TEST_F(VideoFileCheckTest, FfmpegAnswersAtOnce) {
    MediaServices::SetVideoDecoderFactory(FfmpegVideoDecoder::Factory());
    std::string error;
    ASSERT_TRUE(Testing::WriteSolidColourVideo(dir / "good.mp4", 16, 16, 10,
                                               std::vector<Color>(3, Color(1, 0, 0)), &error))
        << error;
    Testing::WriteBytes(dir / "random.mp4", Testing::RandomBytes(3000));
    // No frame is stepped in this test, so the answer has to arrive within the call.
    Check(dir / "good.mp4");
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, "");
    Check(dir / "random.mp4");
    EXPECT_EQ(answers, 2);
    EXPECT_NE(answer, "");
}

TEST_F(VideoFileCheckTest, ADecoderOpeningLaterIsAskedEachFrame) {
    struct Case {
        VideoOpenState opensAs;
        std::string answer;
    };
    for (const Case& c : {Case{VideoOpenState::Ready, ""},
                          Case{VideoOpenState::Failed, "the page cannot play this video"}}) {
        auto record = std::make_shared<Testing::LateDecoderRecord>();
        record->opensAs = c.opensAs;
        // Polls 1 to 3 report Opening and the fourth gives the outcome. Two frames must leave the
        // question open, and three more must bring exactly one answer.
        record->opensAfterPolls = 4;
        MediaServices::SetVideoDecoderFactory(Testing::LateOpeningDecoders(record));
        answers = 0;
        // No such file is written: this decoder ignores the path, and its Open returns true. For
        // the Failed case the expected answer is the decoder's LastError.
        Check(dir / "clip.mp4");
        harness.StepFrames(2);
        EXPECT_EQ(answers, 0);
        harness.StepFrames(3);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(VideoFileCheckTest, NoAnswerOnceTheHostIsGone) {
    auto record = std::make_shared<Testing::LateDecoderRecord>();
    record->opensAfterPolls = 4;
    MediaServices::SetVideoDecoderFactory(Testing::LateOpeningDecoders(record));
    Check(dir / "clip.mp4");
    Destroy(host->gameObject());
    // Six frames are more than the five that brought an answer in the test above, so silence here
    // comes from the destroyed host.
    harness.StepFrames(6);
    EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace Engine
