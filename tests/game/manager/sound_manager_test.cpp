/*
 * Plays every kind of request through a SoundManager on a silent device whose clips have known
 * lengths, and checks which sources are playing as time is stepped. Requests go in through
 * PlaySFX; where a list has several clips, the manager draws one and the test asks for the drawn
 * index. The clip lengths carry the timing checks, so changing one in Build means recalculating
 * the steps in the tests. Background music, one-shot effects, muting and volumes are covered in
 * turn.
 */
#include "game/manager/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/time.h"
#include "engine/media/audio_clip.h"
#include "engine/media/media_services.h"
#include "engine/media/media_system.h"
#include "engine/media/silent_audio_device.h"
#include "game/manager/corner_settings.h"
#include "game/manager/game_manager.h"

namespace {

using Engine::AudioSource;

// A SoundManager with two entries in every list, on the silent device.
class SoundManagerTest : public ::testing::Test {
protected:
    // The device has to be in place before the media system is installed. The fixture's members,
    // the harness among them, already exist when this body runs.
    SoundManagerTest() {
        Engine::MediaServices::SetAudio(&device);
        Engine::MediaSystem::Install();
    }
    // This body runs before the members are destroyed, so the media system is gone by the time the
    // harness and its scene go. The device itself is destroyed last.
    ~SoundManagerTest() override {
        Engine::MediaSystem::Uninstall();
        Engine::MediaServices::SetAudio(nullptr);
    }

    // The new object is placed under root, so root must be set first. The clip length given here
    // decides when a source that does not loop stops playing.
    AudioSource* Source(const std::string& name, double seconds) {
        auto* object = Engine::GameObject::Create(name, root);
        auto* source = object->AddComponent<AudioSource>();
        const auto handle = device.AddClip(seconds);
        source->SetClip(Engine::AudioClip::FromDevice(handle.id, handle.length, name));
        return source;
    }

    std::vector<AudioSource*> List(const std::string& name, double seconds) {
        return {Source(name + "_0", seconds), Source(name + "_1", seconds)};
    }

    // All sources are filled in before the component is added, because the manager receives them
    // as its constructor argument. It starts the menu music only on its first frame, which callers
    // step themselves.
    SoundManager* Build() {
        root = Engine::GameObject::Create("SoundManager");
        sources.mainSound = Source("main", 30.0);
        sources.ingameSound = List("ingame", 30.0);
        sources.hooraySound = List("hooray", 2.0);
        sources.hooray2Sound = List("hooray2", 1.5);
        sources.congratulateSound = List("congra", 1.0);
        sources.cheerSound = List("cheer", 2.5);
        sources.snapSound = Source("snap", 0.5);
        sources.touchSound = Source("touch", 0.2);
        sources.touchSound2 = Source("touch2", 0.2);
        return root->AddComponent<SoundManager>(sources);
    }

    // PlaySFX picks a list entry itself, so a test can find the playing source only through the
    // index read back afterwards.
    static AudioSource* Drawn(const std::vector<AudioSource*>& list, int index) {
        return list[static_cast<std::size_t>(index)];
    }

    Engine::SilentAudioDevice device;
    Engine::Harness harness;
    Engine::GameObject* root = nullptr;
    SoundSources sources;
};

TEST_F(SoundManagerTest, FirstFrameLoopsTheMenuMusicAsBackground) {
    SoundManager* sound = Build();
    harness.StepFrame();
    EXPECT_EQ(SoundManager::Instance(), sound);
    EXPECT_TRUE(sources.mainSound->isPlaying());
    EXPECT_TRUE(sources.mainSound->loop());
    EXPECT_EQ(sound->BgSound(), sources.mainSound);
    // The clip lasts 30 s, so after 40 s it can still be playing only because it loops.
    harness.StepSeconds(40.0);
    EXPECT_TRUE(sources.mainSound->isPlaying());
}

TEST_F(SoundManagerTest, IngamePausesTheMenuAndWinStopsTheTune) {
    SoundManager* sound = Build();
    harness.StepFrame();
    sound->PlaySFX(SFXType::Ingame);
    AudioSource* tune = Drawn(sources.ingameSound, sound->RdIngame());
    EXPECT_FALSE(sources.mainSound->isPlaying());
    EXPECT_TRUE(tune->isPlaying());
    EXPECT_EQ(sound->BgSound(), tune);

    sound->PlaySFX(SFXType::Win);
    EXPECT_FALSE(tune->isPlaying());
    EXPECT_TRUE(Drawn(sources.hooraySound, sound->RdHooray())->isPlaying());

    sound->PlaySFX(SFXType::Main);
    EXPECT_TRUE(sources.mainSound->isPlaying());
    EXPECT_EQ(sound->BgSound(), sources.mainSound);
}

TEST_F(SoundManagerTest, ClicksAndSnapsRestartFromTheBeginning) {
    SoundManager* sound = Build();
    harness.StepFrame();
    // A second request shortly before the clip ends: it still plays past the first one's end.
    for (auto [request, source, length] : {std::tuple{SFXType::Snap, sources.snapSound, 0.5},
                                           std::tuple{SFXType::Touch, sources.touchSound, 0.2},
                                           std::tuple{SFXType::Touch2, sources.touchSound2, 0.2}}) {
        // For the 0.5 s snap, the second request comes at 0.375 s and the first check at 0.625 s.
        // The first play would have ended at 0.5 s, so only a restart is still heard. It ends at
        // 0.875 s, before the last check at 1.125 s.
        sound->PlaySFX(request);
        harness.StepSeconds(length * 0.75);
        sound->PlaySFX(request);
        harness.StepSeconds(length * 0.5);
        EXPECT_TRUE(source->isPlaying()) << source->gameObject()->Name();
        harness.StepSeconds(length);
        EXPECT_FALSE(source->isPlaying()) << source->gameObject()->Name();
    }
}

TEST_F(SoundManagerTest, WinWhileItsCheerStillPlaysDoesNotStartItAgain) {
    SoundManager* sound = Build();
    harness.StepFrame();
    sound->PlaySFX(SFXType::Win);
    const int first = sound->RdHooray();
    AudioSource* cheer = Drawn(sources.hooraySound, first);
    harness.StepSeconds(1.0);
    // The draw may pick either cheer, so the request is repeated until the first one comes up
    // again. No time passes in the loop; the ASSERT below stops the test if it never does.
    for (int i = 0; i < 64; ++i) {
        sound->PlaySFX(SFXType::Win);
        if (sound->RdHooray() == first) break;
    }
    ASSERT_EQ(sound->RdHooray(), first);
    // A restart at 1.0 s would have kept the cheer playing until 3.0 s, so the check at 2.1 s
    // tells the two apart.
    harness.StepSeconds(1.1);
    // Started 2.1 s ago, so the 2 s cheer has ended: the later draw did not restart it.
    EXPECT_FALSE(cheer->isPlaying());
}

TEST_F(SoundManagerTest, OpenNewFrameBringsTheMenuBackAfterTheCheerInRealTime) {
    SoundManager* sound = Build();
    harness.StepFrame();
    // With game time stopped, the wait can end only if it counts real time. The cheer lasts 2.5 s,
    // so the menu is still silent after 2.4 s and back after 2.6 s.
    Engine::Time::SetTimeScale(0.0);
    sound->PlaySFX(SFXType::OpenNewFrame);
    EXPECT_FLOAT_EQ(sound->TimePlay(), 2.5f);
    EXPECT_FALSE(sources.mainSound->isPlaying());
    EXPECT_TRUE(Drawn(sources.cheerSound, sound->RdCheer())->isPlaying());
    harness.StepSeconds(2.4);
    EXPECT_FALSE(sources.mainSound->isPlaying());
    harness.StepSeconds(0.2);
    EXPECT_TRUE(sources.mainSound->isPlaying());
    Engine::Time::SetTimeScale(1.0);
}

TEST_F(SoundManagerTest, OpenNewFrameWithoutCheers_KeepsTheMenuMusicPlaying) {
    root = Engine::GameObject::Create("SoundManager");
    // Only the menu music is set, so there is no cheer whose length could be waited for. The menu
    // must then not be paused at all.
    sources.mainSound = Source("main", 30.0);
    SoundManager* sound = root->AddComponent<SoundManager>(sources);
    harness.StepFrame();
    sound->PlaySFX(SFXType::OpenNewFrame);
    EXPECT_TRUE(sources.mainSound->isPlaying());
    harness.StepSeconds(1.0);
    EXPECT_TRUE(sources.mainSound->isPlaying());
}

TEST_F(SoundManagerTest, SuccessTimesItsCheerAndStartsTheMenu) {
    SoundManager* sound = Build();
    harness.StepFrame();
    sound->PlaySFX(SFXType::Ingame);
    sound->PlaySFX(SFXType::Success);
    // The time is the length of the drawn clip, 1.5 s for both entries. Unlike with a new frame,
    // the menu music starts at once and plays under the cheer.
    EXPECT_FLOAT_EQ(sound->TimePlay(), 1.5f);
    EXPECT_TRUE(Drawn(sources.hooray2Sound, sound->RdHooray2())->isPlaying());
    EXPECT_TRUE(sources.mainSound->isPlaying());
}

TEST_F(SoundManagerTest, MutedWhilePuzzleClosesThenUnmutedPlaysTheMenu) {
    SoundManager* sound = Build();
    harness.StepFrame();
    sound->PlaySFX(SFXType::Ingame);
    // Muting hides the whole object. The manager must still note the menu as the background, so
    // that showing the object again starts that music and not the tune of the closed puzzle. A
    // touch sound asked for meanwhile is dropped.
    root->SetActive(false);
    sound->PlaySFX(SFXType::Main);
    sound->PlaySFX(SFXType::Touch);
    EXPECT_EQ(sound->BgSound(), sources.mainSound);
    EXPECT_FALSE(sources.mainSound->isPlaying());
    EXPECT_FALSE(sources.touchSound->isPlaying());
    root->SetActive(true);
    harness.StepFrame();
    EXPECT_TRUE(sources.mainSound->isPlaying());
    for (AudioSource* tune : sources.ingameSound) EXPECT_FALSE(tune->isPlaying());
}

TEST_F(SoundManagerTest, UnknownRequestsAndEmptyListsPlayNothing) {
    root = Engine::GameObject::Create("SoundManager");
    SoundManager* sound = root->AddComponent<SoundManager>(SoundSources{});
    harness.StepFrame();
    // No source is set and the lists are empty, so each request from -1 to 9 has to pass without
    // starting a voice or naming a background.
    for (int request = -1; request <= 9; ++request) {
        sound->PlaySFX(static_cast<SFXType>(request));
    }
    EXPECT_EQ(sound->BgSound(), nullptr);
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
}

}  // namespace

namespace {

// The menu music and the in-game tunes follow the music volume, every other sound the effects
// volume, from the moment the corner changes, the music playing then included.
TEST_F(SoundManagerTest, MusicAndEffectsFollowTheCornersVolumes) {
    Build();
    harness.StepFrame();
    ASSERT_TRUE(sources.mainSound->isPlaying());
    CornerSettings corner;
    corner.musicVolume = 1;
    corner.effectsVolume = 0;
    // The manager reacts to the event itself; no GameManager object is needed. Both in-game tunes
    // must take the new volume although neither is playing, or the next puzzle would start at the
    // old one.
    GameManager::OnCornerChanged.Raise(corner);
    const float music = CornerSettings::VolumeOf(1);
    for (AudioSource* source : {sources.mainSound, sources.ingameSound[0], sources.ingameSound[1]})
        EXPECT_FLOAT_EQ(source->volume(), music) << source->gameObject()->Name();
    std::vector<AudioSource*> effects = {sources.snapSound, sources.touchSound,
                                         sources.touchSound2};
    // Every list outside the music follows the effects volume, so a list newly added to the
    // sources belongs here too.
    for (const auto* list : {&sources.hooraySound, &sources.hooray2Sound,
                             &sources.congratulateSound, &sources.cheerSound})
        effects.insert(effects.end(), list->begin(), list->end());
    for (AudioSource* source : effects)
        EXPECT_FLOAT_EQ(source->volume(), 0.0f) << source->gameObject()->Name();
}

}  // namespace
