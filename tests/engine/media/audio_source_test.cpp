// Audio sources on scene objects, stepped through frames of the headless harness with the silent
// device, so play state follows the virtual clock.
#include "engine/media/audio_source.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/time.h"
#include "engine/media/audio_clip.h"
#include "engine/media/media_services.h"
#include "engine/media/media_system.h"
#include "engine/media/silent_audio_device.h"

namespace Engine {
namespace {

// Gives each test one active source holding a one-second clip. The clip is only a length
// registered in the silent device, so no file is involved.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        MediaServices::SetAudio(&device);
        MediaSystem::Install();
        const auto handle = device.AddClip(1.0);
        clip = AudioClip::FromDevice(handle.id, handle.length, "one_second");
        object = GameObject::Create("Speaker");
        source = object->AddComponent<AudioSource>();
        source->SetClip(clip);
        harness.StepFrame();
    }
    void TearDown() override {
        // The listener's pause belongs to no fixture object, so it is lifted here rather than left
        // on for the next test.
        AudioListener::SetPause(false);
        MediaSystem::Uninstall();
        harness.Quit();
        // The clip reference is dropped while the device is still installed, so the unload can
        // reach it; resetting the services first would cut that link.
        clip.reset();
        MediaServices::Reset();
    }

    SilentAudioDevice device;
    Harness harness;
    std::shared_ptr<AudioClip> clip;
    // The fixture never deletes these two pointers, and a test that destroys the object must not
    // use them afterwards.
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthThenStops) {
    EXPECT_DOUBLE_EQ(source->ClipLength(), 1.0);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    harness.StepSeconds(0.9);
    EXPECT_TRUE(source->isPlaying());
    // The steps add up to 1.1 s, far enough past the 1.0 s end that frame rounding cannot decide
    // the result.
    harness.StepSeconds(0.2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopingSourcePlaysOnUntilStopped) {
    source->SetLoop(true);
    source->Play();
    harness.StepSeconds(3.5);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Stopping has to release the voice in the device too, not just change what the source
    // reports.
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PauseAndUnPauseKeepThePosition) {
    source->Play();
    harness.StepSeconds(0.5);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // This wait is five times the clip's length, so a position that crept on during the pause
    // would end the sound. It has to stay at 0.5 s: 0.4 s more reaches 0.9 and still plays, and
    // another 0.2 s reaches 1.1 and ends.
    harness.StepSeconds(5);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    harness.StepSeconds(0.4);
    EXPECT_TRUE(source->isPlaying());
    harness.StepSeconds(0.2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SourceOnAnInactiveObjectDoesNotPlay) {
    object->SetActive(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
    object->SetActive(true);
    // The object is active again, so the disabled component alone has to block playing.
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, HidingTheObjectPausesAndShowingResumes) {
    source->Play();
    harness.StepSeconds(0.5);
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Hidden time does not count: the sound resumes at 0.5 s, and the later 0.6 s carries it to
    // 1.1 s, past the end.
    harness.StepSeconds(10);
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    harness.StepSeconds(0.6);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, HidingAPausedSourceKeepsItPausedWhenShown) {
    source->Play();
    source->Pause();
    object->SetActive(false);
    // Showing the object resumes only what hiding it paused. The explicit pause came first, so it
    // holds until UnPause is called.
    object->SetActive(true);
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, ListenerPausesEverySourceAndResumesOnlyTheOnesItPaused) {
    auto* other = GameObject::Create("Other")->AddComponent<AudioSource>();
    other->SetClip(clip);
    source->Play();
    other->Play();
    // This source is paused on its own before the listener pause, so lifting the listener pause
    // must leave it silent while the first source carries on.
    other->Pause();
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FALSE(source->isPlaying());
    harness.StepSeconds(3);
    AudioListener::SetPause(false);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(other->isPlaying());
}

TEST_F(AudioSourceTest, SoundKeepsPlayingWhileGameTimeIsFrozen) {
    Time::SetTimeScale(0);
    source->Play();
    // Game time stands still at scale zero, yet 1.2 s of steps finish the one-second clip, so
    // sound has to follow unscaled time.
    harness.StepSeconds(1.2);
    EXPECT_FALSE(source->isPlaying());
    // The time scale is global and would otherwise stay at zero for later tests.
    Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSounds) {
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(clip);
    EXPECT_EQ(device.ActiveVoiceCount(), 2);
    Destroy(object);
    // The voices are counted only after a full frame, which leaves room for the destruction to be
    // carried out during that frame.
    harness.StepFrame();
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheMainSound) {
    source->Play();
    source->PlayOneShot(clip, 0.5f);
    EXPECT_EQ(device.ActiveVoiceCount(), 2);
    // The old main voice is replaced and the one-shot is left alone, so the count stays at two
    // instead of rising to three.
    source->Play();  // restarts the main sound only
    EXPECT_EQ(device.ActiveVoiceCount(), 2);
    harness.StepSeconds(1.1);
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, WithoutClipOrDeviceNothingHappens) {
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->ClipLength(), 0.0);
    source->SetClip(clip);
    MediaServices::SetAudio(nullptr);  // the clip's device is gone
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // Stopping with no device installed has to be harmless as well.
    source->Stop();
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenActivated) {
    auto* late = GameObject::Create("Late");
    // The object is deactivated before the source is added, so the clip and the flag are both in
    // place when activation comes.
    late->SetActive(false);
    auto* auto_ = late->AddComponent<AudioSource>();
    auto_->SetClip(clip);
    auto_->SetPlayOnAwake(true);
    EXPECT_FALSE(auto_->isPlaying());
    late->SetActive(true);
    EXPECT_TRUE(auto_->isPlaying());
}

}  // namespace
}  // namespace Engine
