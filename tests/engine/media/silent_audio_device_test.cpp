/*
 * Drives the silent audio device by hand: voices advance only by the seconds passed to Update, so
 * playback can be tested exactly and without waiting. Clips come from AddClip with a given length
 * or from LoadClip with a file, and Play turns a clip id into a voice id. A voice can be held by
 * its own pause, by PauseAll or by both, and it sounds only when neither holds it. Once a voice
 * ends, is stopped or loses its clip, its id is stale.
 */
#include "engine/media/silent_audio_device.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "tests/engine/media/test_files.h"

namespace Engine {
namespace {

TEST(SilentAudioDevice, ClipPlaysForItsLengthOnTheClock) {
    SilentAudioDevice device;
    const auto clip = device.AddClip(1.0);
    const VoiceId voice = device.Play(clip.id, false, 0.8f);
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(device.IsPlaying(voice));
    // 59 steps of 1/60 s reach about 0.983 s, just short of the end, and the next 2/60 s pass it.
    // Landing exactly on 1.0 would leave the result to rounding.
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
    // Ten seconds would finish the half-second clip many times over if the pause did not hold its
    // position.
    device.Update(10.0);
    EXPECT_DOUBLE_EQ(device.Position(voice), 0.25);
    device.Resume(voice);
    EXPECT_TRUE(device.IsPlaying(voice));
    // 0.25 s were played before the pause, so 0.3 s more makes 0.55 s and runs past the end.
    device.Update(0.3);
    EXPECT_FALSE(device.IsActive(voice));
}

TEST(SilentAudioDevice, PauseAllKeepsSinglyPausedVoicesPausedOnResume) {
    SilentAudioDevice device;
    const auto clip = device.AddClip(5.0);
    const VoiceId a = device.Play(clip.id, false, 1.0f);
    const VoiceId b = device.Play(clip.id, false, 1.0f);
    // Now b has a pause of its own as well as the one from PauseAll, and ResumeAll lifts only the
    // latter.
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

// The record of soundings counts each time a voice begins to sound, not each call: a resume of a
// voice that was not paused, or one still held by PauseAll, starts nothing.
TEST(SilentAudioDevice, SoundingsCountEachVoiceThatBeginsToSoundByClipName) {
    SilentAudioDevice device;
    const auto music = device.AddClip(10.0, "menu_music");
    const auto touch = device.AddClip(0.1, "touch");
    const VoiceId tune = device.Play(music.id, true, 1.0f);
    device.Play(touch.id, false, 1.0f);
    device.Play(touch.id, false, 1.0f);
    device.Update(0.2);   // the touches end, the music goes on
    device.Resume(tune);  // not paused: no new start
    device.Pause(tune);
    device.PauseAll();
    device.Resume(tune);  // still held by PauseAll
    device.ResumeAll();   // now it sounds again
    device.PauseAll();
    device.Play(touch.id, false, 1.0f);  // started while everything is paused: silent
    const std::vector<ClipSoundings> held = device.Soundings();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].clip, "menu_music");
    // Two starts: the Play, then the ResumeAll. The first Resume and the one under PauseAll add
    // nothing.
    EXPECT_EQ(held[0].starts, 2);
    EXPECT_EQ(held[0].audible, 0);
    EXPECT_EQ(held[1].clip, "touch");
    // Only the first two touches count here; the third has not sounded yet.
    EXPECT_EQ(held[1].starts, 2);
    // Lifting the hold starts the tune again and lets the waiting touch sound for the first time,
    // so both counts go from 2 to 3.
    device.ResumeAll();
    const std::vector<ClipSoundings> after = device.Soundings();
    EXPECT_EQ(after[0].starts, 3);
    EXPECT_EQ(after[0].audible, 1);
    EXPECT_EQ(after[1].starts, 3);
    EXPECT_EQ(after[1].audible, 1);
    device.UnloadClip(touch.id);  // its starts stay on record
    EXPECT_EQ(device.Soundings()[1].starts, 3);
    EXPECT_EQ(device.Soundings()[1].audible, 0);
}

TEST(SilentAudioDevice, LoopingVoicePlaysUntilStopped) {
    SilentAudioDevice device;
    const auto clip = device.AddClip(0.2);
    const VoiceId voice = device.Play(clip.id, true, 1.0f);
    // Five seconds in all, or 25 rounds of the 0.2 s clip. The position wraps, so it stays below
    // the clip's length.
    for (int i = 0; i < 100; ++i) device.Update(0.05);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_LT(device.Position(voice), 0.2);
    device.Stop(voice);
    EXPECT_FALSE(device.IsActive(voice));
    device.Stop(voice);  // stale id: nothing happens
}

TEST(SilentAudioDevice, StaleAndUnknownIdsAreHarmless) {
    SilentAudioDevice device;
    // Play returns 0 when it starts no voice, here because no clip has the id 42.
    EXPECT_EQ(device.Play(42, false, 1.0f), 0);
    device.Pause(99);
    device.Resume(99);
    device.SetVolume(99, 0.5f);
    EXPECT_FALSE(device.IsPlaying(99));
    const auto clip = device.AddClip(1.0);
    const VoiceId voice = device.Play(clip.id, false, 3.0f);
    EXPECT_FLOAT_EQ(device.Volume(voice), 1.0f);  // clamped
    // Unloading a clip also ends the voices that play it.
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
    // Capturing starts after the good load, and the count of 2 below asks for one message from
    // each failed load.
    LogCapture log;
    EXPECT_FALSE(device.LoadClip(dir / "noise.wav"));
    EXPECT_FALSE(device.LoadClip(dir / "missing.ogg"));
    EXPECT_EQ(log.Count("Audio clip not loaded"), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.ogg"));
}

}  // namespace
}  // namespace Engine
