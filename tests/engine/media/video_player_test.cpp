// Video players driven through frames of the headless harness with the FFmpeg decoder and small
// MP4 files made by the test.
#include "engine/media/video_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/backend/ffmpeg/ffmpeg_video_decoder.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/time.h"
#include "engine/media/media_services.h"
#include "engine/media/media_system.h"
#include "engine/media/texture.h"
#include "tests/engine/backend/test_video_writer.h"
#include "tests/engine/media/late_opening_decoder.h"
#include "tests/engine/media/test_files.h"

namespace Engine {
namespace {

// Each test gets its own clip of ten solid frames at 10 a second, five red and then five blue, so
// the picture's colour tells the playing position: red before 0.5 s, blue after. The callbacks
// only count and record, and the tests compare those counts.
class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MediaServices::SetVideoDecoderFactory(FfmpegVideoDecoder::Factory());
        MediaSystem::Install();
        std::vector<Color> colours(5, Color(1, 0, 0));
        colours.insert(colours.end(), 5, Color(0, 0, 1));
        std::string error;
        // A fatal failure here leaves player null; GoogleTest then skips the test body, so nothing
        // dereferences it.
        ASSERT_TRUE(Testing::WriteSolidColourVideo(video, 64, 48, 10, colours, &error)) << error;
        player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
        player->prepareCompleted = [this](VideoPlayer&) {
            ++prepared;
            // Kept so that a test can tell whether the callback ran on the thread that steps the
            // frames or on the prepare worker.
            callbackThread = std::this_thread::get_id();
        };
        player->loopPointReached = [this](VideoPlayer&) { ++loops; };
        player->errorReceived = [this](VideoPlayer&, const std::string& message) {
            ++errors;
            lastError = message;
        };
    }
    void TearDown() override {
        MediaSystem::Uninstall();
        harness.Quit();
        MediaServices::Reset();
    }

    // Steps frames until the condition holds; the prepare worker runs on real time.
    bool StepUntil(const std::function<bool()>& done) {
        // The limit is in real time because the worker is not driven by harness frames. If it runs
        // out, the result is false and the caller's ASSERT fails, so a prepare that never finishes
        // cannot hang the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            harness.StepFrame();
            // Gives the worker time to run. The condition is tested before each step, so one that
            // already holds steps no frame and leaves the video clock where it was.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The middle of the 64 by 48 picture. The texture is dereferenced unchecked, so call this only
    // while the player has one.
    Color Centre() const { return player->texture()->GetPixel(32, 24); }

    // The order of these members matters: video is built from dir, and since members are destroyed
    // in reverse, the folder outlives the harness.
    Testing::TempFolder dir;
    std::filesystem::path video = dir / "clip.mp4";
    Harness harness;
    VideoPlayer* player = nullptr;
    int prepared = 0, loops = 0, errors = 0;
    std::string lastError;
    std::thread::id callbackThread;
};

// A tolerance of 0.1 leaves room for rounding in video coding and colour conversion, yet red and
// blue differ by 1 in two channels and cannot be confused. Alpha is not compared.
void ExpectNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 0.1f);
    EXPECT_NEAR(actual.g, expected.g, 0.1f);
    EXPECT_NEAR(actual.b, expected.b, 0.1f);
}

TEST_F(VideoPlayerTest, PreparesInTheBackgroundAndReportsOnTheMainThread) {
    player->SetUrl(video.string());
    player->Prepare();
    // No frame has been stepped since Prepare, so the player must still be at work here, however
    // fast the file opens.
    EXPECT_FALSE(player->isPrepared());
    EXPECT_TRUE(player->isPreparing());
    ASSERT_TRUE(StepUntil([&] { return player->isPrepared(); }));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(player->width(), 64);
    EXPECT_EQ(player->height(), 48);
    EXPECT_EQ(player->texture()->Width(), 64);
    // Play was never called: preparing alone already puts the first frame into the texture.
    ExpectNear(Centre(), Color(1, 0, 0));
    // Ten frames at 10 a second last 1.0 s; the tolerance allows for a container that counts one
    // frame of 0.1 s more or less.
    EXPECT_NEAR(player->length(), 1.0, 0.15);
    player->Prepare();  // already prepared: nothing again
    harness.StepFrame();
    EXPECT_EQ(prepared, 1);
}

TEST_F(VideoPlayerTest, PlaysFramesOnTheClockAndStopsAtTheEnd) {
    player->SetUrl("file://" + video.string());
    player->Play();  // prepares first
    ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); }));
    // Playing has just begun, so this reaches about 0.3 s, in the red half. The next steps reach
    // 0.8 s, in the blue half, and 1.3 s, past the end of the clip.
    harness.StepSeconds(0.3);
    ExpectNear(Centre(), Color(1, 0, 0));
    harness.StepSeconds(0.5);
    ExpectNear(Centre(), Color(0, 0, 1));
    harness.StepSeconds(0.5);
    EXPECT_FALSE(player->isPlaying());
    // The loop point is raised at the end of the clip even though looping is off.
    EXPECT_EQ(loops, 1);
    ExpectNear(Centre(), Color(0, 0, 1));  // the last frame stays
}

TEST_F(VideoPlayerTest, PlayAfterTheEndStartsOver) {
    player->SetUrl(video.string());
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); }));
    harness.StepSeconds(1.3);
    ASSERT_FALSE(player->isPlaying());
    ASSERT_EQ(loops, 1);
    // A second showing of the same clip: it plays again from its first frame.
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    // Checked before any frame is stepped: Play itself must rewind the clock and show the red
    // first frame again, not leave that to the next update.
    EXPECT_NEAR(player->time(), 0.0, 1e-9);
    ExpectNear(Centre(), Color(1, 0, 0));
    harness.StepSeconds(0.3);
    EXPECT_TRUE(player->isPlaying());
    ExpectNear(Centre(), Color(1, 0, 0));
    harness.StepSeconds(1.0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(errors, 0);
}

TEST_F(VideoPlayerTest, LoopingStartsAgainAndRaisesTheLoopPoint) {
    player->SetUrl(video.string());
    player->SetLooping(true);
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); }));
    // 2.3 s passes the ends at 1.0 and 2.0 s, hence two loop points, and lands 0.3 s into the
    // third showing, which is red.
    harness.StepSeconds(2.3);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(loops, 2);
    ExpectNear(Centre(), Color(1, 0, 0));
}

TEST_F(VideoPlayerTest, KeepsPlayingWhileGameTimeIsFrozen) {
    player->SetUrl(video.string());
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); }));
    // Scaled time stands still from here, so the blue half at 0.8 s can only be reached on a clock
    // that ignores the time scale. The scale is global and is put back before the check.
    Time::SetTimeScale(0);
    harness.StepSeconds(0.8);
    Time::SetTimeScale(1);
    ExpectNear(Centre(), Color(0, 0, 1));
}

TEST_F(VideoPlayerTest, PauseHoldsTheFrameAndStopUnprepares) {
    player->SetUrl(video.string());
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); }));
    harness.StepSeconds(0.2);
    player->Pause();
    const double at = player->time();
    // Twice the clip's length: had the clock run on during the pause, the time would differ and
    // the picture would no longer be red.
    harness.StepSeconds(2);
    EXPECT_DOUBLE_EQ(player->time(), at);
    ExpectNear(Centre(), Color(1, 0, 0));
    player->Stop();
    EXPECT_FALSE(player->isPrepared());
    EXPECT_DOUBLE_EQ(player->time(), 0.0);
    EXPECT_EQ(player->width(), 0);
}

TEST_F(VideoPlayerTest, HidingPausesAndShowingResumes) {
    player->SetUrl(video.string());
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); }));
    player->gameObject()->SetActive(false);
    EXPECT_FALSE(player->isPlaying());
    // Hidden for longer than the whole clip. A time below 0.1 s afterwards, less than one frame,
    // shows that the hidden time was not counted.
    harness.StepSeconds(2);
    player->gameObject()->SetActive(true);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_LT(player->time(), 0.1);
}

TEST_F(VideoPlayerTest, MissingOrDamagedFilesNeverPrepare) {
    const auto bytes = Testing::ReadBytes(video);
    Testing::WriteBytes(dir / "random.mp4", Testing::RandomBytes(5000));
    Testing::WriteBytes(dir / "truncated.mp4",
                        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    for (const std::string name : {"missing.mp4", "random.mp4", "truncated.mp4"}) {
        // Reset for each file, so that the wait below ends on this file's error and not on the one
        // before. The prepared count is never reset and must stay 0 throughout.
        errors = 0;
        player->SetUrl((dir / name).string());
        player->Play();
        ASSERT_TRUE(StepUntil([&] { return errors > 0; })) << name;
        EXPECT_FALSE(player->isPrepared()) << name;
        EXPECT_FALSE(player->isPlaying()) << name;
        EXPECT_NE(lastError.find(name), std::string::npos) << lastError;
        EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "VideoPlayer: cannot prepare")) << name;
        EXPECT_EQ(prepared, 0);
    }
}

TEST_F(VideoPlayerTest, NetworkUrlsAndMissingDecoderAreErrors) {
    player->SetUrl("http://127.0.0.1:1/ad.mp4");
    player->Prepare();
    // A single frame has to be enough: a URL that is not local is turned down without waiting for
    // a worker or a connection.
    harness.StepFrame();
    EXPECT_EQ(errors, 1);
    EXPECT_NE(lastError.find("only local files"), std::string::npos);
    MediaServices::SetVideoDecoderFactory({});
    player->SetUrl(video.string());
    player->Prepare();
    harness.StepFrame();
    EXPECT_EQ(errors, 2);
    EXPECT_NE(lastError.find("no video decoder"), std::string::npos);
}

// Without the decoder module a video is an error like a damaged file: logged once, never a crash,
// and the module is found again once it is back.
TEST_F(VideoPlayerTest, AMissingDecoderModuleIsAnErrorAndTheGameGoesOn) {
    FfmpegVideoDecoder::SetModulePath(dir / "no-module-here.so");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        player->SetUrl(attempt == 1 ? video.string() : "file://" + video.string());
        player->Play();
        ASSERT_TRUE(StepUntil([&] { return errors == attempt; }));
        EXPECT_NE(lastError.find("video not available"), std::string::npos) << lastError;
        EXPECT_FALSE(player->isPrepared());
    }
    // Both attempts raised errorReceived, but the log holds the message once: the callback comes
    // per attempt, the log line does not.
    EXPECT_EQ(harness.Log().Count("VIDEO: video not available"), 1u);
    FfmpegVideoDecoder::SetModulePath({});
    player->SetUrl((dir / "clip.mp4").string());
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); }));
    ExpectNear(Centre(), Color(1, 0, 0));
    EXPECT_EQ(errors, 2);
}

TEST_F(VideoPlayerTest, ADecoderOpeningInItsOwnTimeIsWaitedFor) {
    struct Case {
        VideoOpenState opensAs;
        bool prepares;
    };
    for (const Case c : {Case{VideoOpenState::Ready, true}, Case{VideoOpenState::Failed, false}}) {
        // Shared with the decoders the factory makes, so the test can set how they open and read
        // how often they were polled.
        auto record = std::make_shared<Testing::LateDecoderRecord>();
        record->opensAs = c.opensAs;
        MediaServices::SetVideoDecoderFactory(Testing::LateOpeningDecoders(record));
        prepared = errors = 0;
        // Drops the state left by the case before, so that this one starts from an unprepared
        // player.
        player->Stop();
        player->SetUrl(video.string());
        player->Play();
        // Catches the player midway: the decoder has been polled but has not finished opening.
        // This needs opensAfterPolls to be above 1.
        ASSERT_TRUE(StepUntil([&] { return record->polls > 0; }));
        EXPECT_TRUE(player->isPreparing());
        EXPECT_FALSE(player->isPrepared());
        ASSERT_TRUE(StepUntil([&] { return prepared + errors > 0; }));
        // Equality, not a lower bound: polling has to stop as soon as the decoder reports its
        // result.
        EXPECT_EQ(record->polls, record->opensAfterPolls);
        EXPECT_EQ(player->isPlaying(), c.prepares);
        EXPECT_EQ(prepared, c.prepares ? 1 : 0);
        EXPECT_EQ(errors, c.prepares ? 0 : 1);
        if (c.prepares) {
            // Green appears nowhere in the clip, so this picture must come from the late opening
            // decoder.
            ExpectNear(player->texture()->GetPixel(4, 3), Color(0, 1, 0));
        } else {
            EXPECT_NE(lastError.find("the page cannot play this video"), std::string::npos)
                << lastError;
        }
    }
}

// A decoder on a clock of its own (the browser's video element) is told whenever the player
// stops asking for frames: paused, hidden, or at the end.
TEST_F(VideoPlayerTest, TheDecoderIsToldOfEveryPause) {
    auto record = std::make_shared<Testing::LateDecoderRecord>();
    record->opensAfterPolls = 1;
    MediaServices::SetVideoDecoderFactory(Testing::LateOpeningDecoders(record));
    player->SetUrl(video.string());
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); }));
    player->Pause();
    EXPECT_EQ(record->pauses, 1);
    player->Play();
    player->gameObject()->SetActive(false);
    EXPECT_EQ(record->pauses, 2);
    player->gameObject()->SetActive(true);
    EXPECT_TRUE(player->isPlaying());
    // Still two: resuming after being hidden must not count as another pause.
    EXPECT_EQ(record->pauses, 2);
}

TEST_F(VideoPlayerTest, DestroyedWhilePreparingEndsQuietly) {
    player->SetUrl(video.string());
    player->Prepare();
    Destroy(player->gameObject());
    // Gives a late result of the worker some frames in which to arrive; neither callback may fire
    // for the destroyed player. The player pointer is not used after Destroy.
    harness.StepFrames(3);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace Engine
