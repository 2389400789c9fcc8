// Runs with SDL_AUDIODRIVER=dummy: a real mixer, no sound card.
#include "engine/backend/sdl/sdl_mixer_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/log_capture.h"
#include "tests/engine/media/test_files.h"
#include "tests/engine/media/test_ogg_writer.h"

namespace Engine {
namespace {

// Each test gets a new fixture, so clips and voices do not carry over from one test to the next.
class SdlMixerAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never a real sound card in tests, whatever the runner's environment says.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A fatal failure here keeps the test body from running. The driver must be chosen before
        // this call, as SDL reads the variable when it starts audio.
        ASSERT_TRUE(device.Open());
        Testing::WriteBytes(dir / "tone.wav", Testing::SineWav(0.5));
    }
    Testing::TempFolder dir;
    // Members are destroyed in reverse order, so the device goes before the folder its clips were
    // loaded from.
    SdlMixerAudioDevice device;
};

TEST_F(SdlMixerAudioDeviceTest, LoadsAWavWithItsLength) {
    const auto clip = device.LoadClip(dir / "tone.wav");
    ASSERT_TRUE(clip);
    EXPECT_NE(clip->id, 0);
    EXPECT_NEAR(clip->length, 0.5, 0.01);
}

TEST_F(SdlMixerAudioDeviceTest, LoadsAnOggWithItsLength) {
    Testing::WriteBytes(dir / "tone.ogg", Testing::SineOgg(0.75));
    const auto clip = device.LoadClip(dir / "tone.ogg");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length, 0.75, 0.02);
    const VoiceId voice = device.Play(clip->id, false, 1.0f);
    EXPECT_TRUE(device.IsPlaying(voice));
}

TEST_F(SdlMixerAudioDeviceTest, PlayPauseResumeStop) {
    const auto clip = device.LoadClip(dir / "tone.wav");
    ASSERT_TRUE(clip);
    const VoiceId voice = device.Play(clip->id, true, 0.5f);
    // Zero means that no voice was started, so the checks below would say nothing.
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.Pause(voice);
    EXPECT_TRUE(device.IsPaused(voice));
    EXPECT_FALSE(device.IsPlaying(voice));
    // A voice's own pause and the pause of all voices are kept apart: ending the second must not
    // end the first.
    device.PauseAll();
    device.ResumeAll();
    EXPECT_TRUE(device.IsPaused(voice));  // paused on its own, stays paused
    device.Resume(voice);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.PauseAll();
    EXPECT_FALSE(device.IsPlaying(voice));
    device.ResumeAll();
    EXPECT_TRUE(device.IsPlaying(voice));
    device.Stop(voice);
    EXPECT_FALSE(device.IsActive(voice));
    // Nothing is checked after this; it runs an update when the only voice has already been
    // stopped.
    device.Update(0.016);
}

TEST_F(SdlMixerAudioDeviceTest, ShortClipEndsOnItsOwn) {
    Testing::WriteBytes(dir / "blip.wav", Testing::SineWav(0.05));
    const auto clip = device.LoadClip(dir / "blip.wav");
    ASSERT_TRUE(clip);
    const VoiceId voice = device.Play(clip->id, false, 1.0f);
    // Without this check, a voice that never started would pass as one that ended by itself.
    ASSERT_TRUE(device.IsActive(voice));
    // The dummy driver mixes in real time; give it up to two seconds.
    for (int i = 0; i < 200 && device.IsActive(voice); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(device.IsActive(voice));
}

TEST_F(SdlMixerAudioDeviceTest, BadFilesAreNotLoaded) {
    Testing::WriteBytes(dir / "noise.ogg", Testing::RandomBytes(400));
    LogCapture log;
    EXPECT_FALSE(device.LoadClip(dir / "missing.wav"));
    EXPECT_FALSE(device.LoadClip(dir / "noise.ogg"));
    // A missing file and undecodable bytes both give an empty result and log the same message,
    // hence two.
    EXPECT_EQ(log.Count("Audio clip not loaded"), 2u);
    // An unknown clip id yields voice 0.
    EXPECT_EQ(device.Play(12345, false, 1.0f), 0);
}

}  // namespace
}  // namespace Engine
