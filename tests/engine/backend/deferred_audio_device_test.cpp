// The sound output that opens on a worker: with SDL's dummy driver it opens (a real mixer, no
// sound card); with a driver that does not exist it never does.
#include "engine/backend/sdl/deferred_audio_device.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <stop_token>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/backend/sdl/sdl_mixer_audio_device.h"
#include "engine/core/log_capture.h"
#include "tests/engine/media/test_files.h"

namespace Engine {
namespace {

// Each test gets its own folder holding a 2 s and a 0.2 s clip. The log capture is a member, so it
// is running before a test body builds its device and sees what the opening writes.
class DeferredAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::WriteBytes(dir / "music.wav", Testing::SineWav(2.0));
        Testing::WriteBytes(dir / "tap.wav", Testing::SineWav(0.2));
    }
    // The environment belongs to the whole process, so a driver name set by one test would
    // otherwise carry over to the next.
    void TearDown() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }

    Testing::TempFolder dir;
    LogCapture log;
};

TEST_F(DeferredAudioDeviceTest, MusicStartedWhileOpeningCarriesOnOnTheCard) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    DeferredAudioDevice device;
    const auto music = device.LoadClip(dir / "music.wav");
    const auto tap = device.LoadClip(dir / "tap.wav");
    ASSERT_TRUE(music && tap);
    EXPECT_NEAR(music->length, 2.0, 0.01);
    // Three voices for the three outcomes of the hand-over: a playing loop goes on, a short
    // one-shot is dropped and a paused loop stays paused.
    const VoiceId loop = device.Play(music->id, true, 0.5f);
    const VoiceId once = device.Play(tap->id, false, 1.0f);
    const VoiceId held = device.Play(music->id, true, 1.0f);
    device.Pause(held);
    EXPECT_TRUE(device.IsPlaying(loop));
    EXPECT_TRUE(device.IsPaused(held));

    device.WaitForOpen();
    ASSERT_TRUE(device.HasOutput()) << log.Text();
    EXPECT_TRUE(device.IsPlaying(loop));
    EXPECT_TRUE(device.IsPaused(held));
    EXPECT_FALSE(device.IsActive(once));  // a short sound ends with the hand-over
    // Ids keep working on the card, and clips loaded earlier play there.
    device.Resume(held);
    EXPECT_TRUE(device.IsPlaying(held));
    device.Stop(loop);
    EXPECT_FALSE(device.IsActive(loop));
    const VoiceId again = device.Play(tap->id, false, 1.0f);
    EXPECT_TRUE(device.IsPlaying(again));
    // The held voice was resumed and loops, so only the unload can end it. The clip's id is dead
    // afterwards, and Play answers 0 instead of a voice.
    device.UnloadClip(music->id);
    EXPECT_FALSE(device.IsActive(held));
    EXPECT_EQ(device.Play(music->id, false, 1.0f), 0);
    EXPECT_FALSE(log.Contains("No audio output"));
}

TEST_F(DeferredAudioDeviceTest, WithoutASoundCardItStaysSilentWithRealStates) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    DeferredAudioDevice device;
    const auto tap = device.LoadClip(dir / "tap.wav");
    ASSERT_TRUE(tap);
    device.WaitForOpen();
    EXPECT_FALSE(device.HasOutput());
    EXPECT_EQ(log.Count("No audio output, sounds are silent"), 1u) << log.Text();
    const VoiceId voice = device.Play(tap->id, false, 1.0f);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.PauseAll();
    EXPECT_TRUE(device.IsPaused(voice));
    device.ResumeAll();
    // Update moves the silent voices' clock: 0.1 s leaves the 0.2 s clip playing, and 0.15 s more
    // makes 0.25 s, past its end.
    device.Update(0.1);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.Update(0.15);  // past the clip's 0.2 s
    EXPECT_FALSE(device.IsActive(voice));
    EXPECT_FALSE(device.LoadClip(dir / "missing.wav"));
    // Playing silently and failing to load a clip add no second warning.
    EXPECT_EQ(log.Count("No audio output, sounds are silent"), 1u);
}

TEST_F(DeferredAudioDeviceTest, AnOpeningGivenUpNeverStartsSdlAudio) {
    // What the device does when the game quits while the card opens.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::stop_source cancelled;
    // Stopping before Open is called makes the result independent of timing.
    cancelled.request_stop();
    SdlMixerAudioDevice mixer;
    std::string why;
    EXPECT_FALSE(mixer.Open(&why, cancelled.get_token()));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing to shut down at quit";
    EXPECT_NE(why.find("given up"), std::string::npos) << why;
    EXPECT_FALSE(mixer.IsOpen());
    // A token that was never stopped opens the same mixer, so giving up leaves it usable.
    EXPECT_TRUE(mixer.Open(&why, std::stop_source().get_token()));
}

TEST_F(DeferredAudioDeviceTest, AMissingCardIsOneLogLineWithoutTheAudioLibrarysNoise) {
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "hw:97", 1);  // a card that is not there, on any machine
    const auto err = dir / "stderr.txt";
    std::fflush(stderr);
    // A C library writes to descriptor 2 whatever the C++ streams do, so the descriptor itself is
    // pointed at a file; the duplicate keeps the real stderr for later.
    const int saved = ::dup(2);
    const int file = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(file, 2);
    bool output = false;
    {
        // The inner scope destroys the device while stderr still goes to the file, so noise from
        // its shutdown is caught too.
        DeferredAudioDevice device;
        device.WaitForOpen();
        output = device.HasOutput();
    }
    // Flushed before the descriptor is put back, or buffered noise would reach the real stderr and
    // escape the search below.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    ::unsetenv("AUDIODEV");
    EXPECT_FALSE(output);
    std::ifstream in(err);
    const std::string noise((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(noise.find("ALSA lib"), std::string::npos) << noise;
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the game runs without sound"));
}

}  // namespace
}  // namespace Engine
