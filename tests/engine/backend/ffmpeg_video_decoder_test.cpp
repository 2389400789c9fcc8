/*
 * Writes a short two-colour video and checks the decoder against it: the size and timing it
 * reports, the frame it gives for a time, and how it fails on bad files, names and modules. The
 * decoding test passes one texture through a series of calls whose order matters, because each
 * result depends on the frame decoded before. The module path is static and shared by all
 * decoders, so the test that changes it sets it back before it ends.
 */
#include "engine/backend/ffmpeg/ffmpeg_video_decoder.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "engine/media/texture.h"
#include "tests/engine/backend/test_video_writer.h"
#include "tests/engine/media/test_files.h"

namespace Engine {
namespace {

// Ten frames at 10 fps: five red, then five blue.
class FfmpegVideoDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // At 10 fps red covers 0.0 to 0.5 s and blue 0.5 to 1.0 s, which is what the times asked
        // for below rely on.
        std::vector<Color> colours(5, Color(1, 0, 0));
        colours.insert(colours.end(), 5, Color(0, 0, 1));
        std::string error;
        ASSERT_TRUE(Testing::WriteSolidColourVideo(video, 64, 48, 10, colours, &error)) << error;
    }
    Testing::TempFolder dir;
    // Built from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::filesystem::path video = dir / "clip.mp4";
};

// The 0.1 tolerance, about 25 levels of 255, leaves room for colour shifts from encoding and
// conversion; alpha must be exactly opaque.
void ExpectNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 0.1f);
    EXPECT_NEAR(actual.g, expected.g, 0.1f);
    EXPECT_NEAR(actual.b, expected.b, 0.1f);
    EXPECT_EQ(actual.a, 1.0f);
}

TEST_F(FfmpegVideoDecoderTest, OpensAndReportsSizeAndDuration) {
    FfmpegVideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(video)) << decoder.LastError();
    const VideoInfo info = decoder.Info();
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    EXPECT_NEAR(info.duration, 1.0, 0.15);
    EXPECT_NEAR(info.frameRate, 10.0, 0.5);
}

TEST_F(FfmpegVideoDecoderTest, DecodesTheFrameShownAtATime) {
    FfmpegVideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(video)) << decoder.LastError();
    // Starts at 1 x 1, so the 64 x 48 found afterwards shows that decoding resized it.
    Texture texture(1, 1);
    ASSERT_EQ(decoder.DecodeFrameAt(0.0, texture), VideoFrameResult::Frame);
    EXPECT_EQ(texture.Width(), 64);
    EXPECT_EQ(texture.Height(), 48);
    ExpectNear(texture.GetPixel(32, 24), Color(1, 0, 0));
    // 0.01 s still falls in the first frame, which lasts until 0.1 s, so there is nothing new to
    // deliver.
    EXPECT_EQ(decoder.DecodeFrameAt(0.01, texture), VideoFrameResult::Unchanged);
    ASSERT_EQ(decoder.DecodeFrameAt(0.75, texture), VideoFrameResult::Frame);
    ExpectNear(texture.GetPixel(10, 10), Color(0, 0, 1));
    // Going back in time rewinds.
    ASSERT_EQ(decoder.DecodeFrameAt(0.15, texture), VideoFrameResult::Frame);
    // Red proves the step back: had the request been ignored, the blue of 0.75 s would still be
    // there.
    ExpectNear(texture.GetPixel(32, 24), Color(1, 0, 0));
    ASSERT_EQ(decoder.DecodeFrameAt(0.95, texture), VideoFrameResult::Frame);
    // The last frame is already out and 5.0 s is past the 1.0 s length, so the answer is the end
    // of the stream, not Unchanged.
    EXPECT_EQ(decoder.DecodeFrameAt(5.0, texture), VideoFrameResult::EndOfStream);
    ASSERT_TRUE(decoder.Rewind());
    ASSERT_EQ(decoder.DecodeFrameAt(0.0, texture), VideoFrameResult::Frame);
    ExpectNear(texture.GetPixel(32, 24), Color(1, 0, 0));
}

TEST_F(FfmpegVideoDecoderTest, BrokenFilesNeverOpen) {
    const auto bytes = Testing::ReadBytes(video);
    ASSERT_GT(bytes.size(), 100u);
    Testing::WriteBytes(dir / "random.mp4", Testing::RandomBytes(4096));
    // The first third keeps a genuine beginning, unlike the random bytes, so this is a file that
    // breaks off.
    Testing::WriteBytes(dir / "truncated.mp4",
                        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 3));
    Testing::WriteBytes(dir / "empty.mp4", {});
    for (const char* name : {"missing.mp4", "random.mp4", "truncated.mp4", "empty.mp4"}) {
        FfmpegVideoDecoder decoder;
        EXPECT_FALSE(decoder.Open(dir / name)) << name;
        EXPECT_FALSE(decoder.LastError().empty()) << name;
        Texture texture(1, 1);
        EXPECT_EQ(decoder.DecodeFrameAt(0.0, texture), VideoFrameResult::Error) << name;
        // A failed decode leaves the caller's texture at its old size.
        EXPECT_EQ(texture.Width(), 1);
    }
}

TEST_F(FfmpegVideoDecoderTest, FolderAndProtocolNamesAreRefused) {
    FfmpegVideoDecoder decoder;
    EXPECT_FALSE(decoder.Open(dir.Path()));
    // The name points at the good video, so the refusal comes from the prefix and not from the
    // content.
    EXPECT_FALSE(decoder.Open("concat:" + video.string()));
    EXPECT_FALSE(decoder.Open("http://127.0.0.1:1/video.mp4"));
}

// A module that is missing or is not a decoder module: every Open fails with one reason.
TEST_F(FfmpegVideoDecoderTest, WithoutItsModuleNoVideoOpens) {
    LogCapture log;
    Testing::WriteBytes(dir / "not-a-module.so", Testing::RandomBytes(512));
    for (const char* module : {"missing.so", "not-a-module.so"}) {
        FfmpegVideoDecoder::SetModulePath(dir / module);
        FfmpegVideoDecoder decoder;
        EXPECT_FALSE(decoder.Open(video)) << module;
        EXPECT_EQ(decoder.LastError(), "video not available") << module;
        Texture texture(1, 1);
        EXPECT_EQ(decoder.DecodeFrameAt(0.0, texture), VideoFrameResult::Error) << module;
        EXPECT_FALSE(decoder.Rewind()) << module;
        EXPECT_EQ(decoder.Info().width, 0) << module;
    }
    // One line for each of the two modules; the failed decode and rewind calls add none.
    EXPECT_EQ(log.Count("VIDEO: video not available"), 2u) << log.Text();
    // Later tests need the path reset, and the Open below shows that the earlier failures are not
    // remembered.
    FfmpegVideoDecoder::SetModulePath({});
    FfmpegVideoDecoder decoder;
    EXPECT_TRUE(decoder.Open(video)) << decoder.LastError();
}

}  // namespace
}  // namespace Engine
