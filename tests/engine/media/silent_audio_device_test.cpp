#include "engine/media/silent_audio_device.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/media/test_files.h"

namespace Engine {
namespace {

TEST(SilentAudioDevice, ClipPlaysForItsLengthOnTheClock) {
    SilentAudioDevice device;
    const auto clip = device.AddClip(1.0);
    const VoiceId voice = device.Play(clip.id, false, 0.8f);
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(device.IsPlaying(voice));
    for (int i = 0; i < 59; ++i) device.Update(1.0 / 60);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.Update(2.0 / 60);
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_FALSE(device.IsActive(voice));
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
}

TEST(SilentAudioDevice, PausedVoiceDoesNotAdvance) {
    SilentAudioDevice device;
    const auto clip = device.AddClip(0.5);
    const VoiceId voice = device.Play(clip.id, false, 1.0f);
    device.Update(0.25);
    device.Pause(voice);
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_TRUE(device.IsPaused(voice));
    EXPECT_TRUE(device.IsActive(voice));
    device.Update(10.0);
    EXPECT_DOUBLE_EQ(device.Position(voice), 0.25);
    device.Resume(voice);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.Update(0.3);
    EXPECT_FALSE(device.IsActive(voice));
}

TEST(SilentAudioDevice, PauseAllKeepsSinglyPausedVoicesPausedOnResume) {
    SilentAudioDevice device;
    const auto clip = device.AddClip(5.0);
    const VoiceId a = device.Play(clip.id, false, 1.0f);
    const VoiceId b = device.Play(clip.id, false, 1.0f);
    device.Pause(b);
    device.PauseAll();
    EXPECT_FALSE(device.IsPlaying(a));
    const VoiceId c = device.Play(clip.id, false, 1.0f);  // started while everything is paused
    EXPECT_TRUE(device.IsPaused(c));
    device.Update(1.0);
    EXPECT_DOUBLE_EQ(device.Position(a), 0.0);
    device.ResumeAll();
    EXPECT_TRUE(device.IsPlaying(a));
    EXPECT_TRUE(device.IsPlaying(c));
    EXPECT_TRUE(device.IsPaused(b));
}

TEST(SilentAudioDevice, LoopingVoicePlaysUntilStopped) {
    SilentAudioDevice device;
    const auto clip = device.AddClip(0.2);
    const VoiceId voice = device.Play(clip.id, true, 1.0f);
    for (int i = 0; i < 100; ++i) device.Update(0.05);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_LT(device.Position(voice), 0.2);
    device.Stop(voice);
    EXPECT_FALSE(device.IsActive(voice));
    device.Stop(voice);  // stale id: nothing happens
}

TEST(SilentAudioDevice, StaleAndUnknownIdsAreHarmless) {
    SilentAudioDevice device;
    EXPECT_EQ(device.Play(42, false, 1.0f), 0);
    device.Pause(99);
    device.Resume(99);
    device.SetVolume(99, 0.5f);
    EXPECT_FALSE(device.IsPlaying(99));
    const auto clip = device.AddClip(1.0);
    const VoiceId voice = device.Play(clip.id, false, 3.0f);
    EXPECT_FLOAT_EQ(device.Volume(voice), 1.0f);  // clamped
    device.UnloadClip(clip.id);
    EXPECT_FALSE(device.IsActive(voice));
}

TEST(SilentAudioDevice, LoadsWavLengthAndReportsBadFiles) {
    Testing::TempFolder dir;
    Testing::WriteBytes(dir / "tone.wav", Testing::SineWav(0.5));
    Testing::WriteBytes(dir / "noise.wav", Testing::RandomBytes(300));
    SilentAudioDevice device;
    const auto clip = device.LoadClip(dir / "tone.wav");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length, 0.5, 1e-3);
    LogCapture log;
    EXPECT_FALSE(device.LoadClip(dir / "noise.wav"));
    EXPECT_FALSE(device.LoadClip(dir / "missing.ogg"));
    EXPECT_EQ(log.Count("Audio clip not loaded"), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.ogg"));
}

}  // namespace
}  // namespace Engine
