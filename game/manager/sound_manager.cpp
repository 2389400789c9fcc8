/*
 * Turns each PlaySFX request into a helper call that draws a source from a list, restarts one or
 * leaves a running one alone. The rd fields remember the last draw, and the in-game one also tells
 * PlayWin and PlayMain which tune to stop. _bgSound is the source that OnEnable plays and
 * OnDisable pauses, so it decides what is heard after unmuting; PlayIngame and PlayMain are the
 * methods that set it. Volumes come from the corner settings, in Awake and again on each change
 * event.
 */
#include "game/manager/sound_manager.h"

#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "game/manager/corner_settings.h"
#include "game/manager/game_manager.h"

SoundManager::SoundManager(const SoundSources& sources)
    : mainSound(sources.mainSound),
      ingameSound(Refs(sources.ingameSound)),
      hooraySound(Refs(sources.hooraySound)),
      hooray2Sound(Refs(sources.hooray2Sound)),
      congratulateSound(Refs(sources.congratulateSound)),
      cheerSound(Refs(sources.cheerSound)),
      snapSound(sources.snapSound),
      touchSound(sources.touchSound),
      touchSound2(sources.touchSound2),
      voiceSound(sources.voiceSound) {}

std::vector<SoundManager::Source> SoundManager::Refs(
    const std::vector<Engine::AudioSource*>& sources) {
    // The iterator pair makes the vector convert each raw pointer to a Source, keeping the order
    // the drawn indices refer to.
    return {sources.begin(), sources.end()};
}

void SoundManager::SpeakName(const std::string& key) {
    Engine::AudioSource* voice = voiceSound.Get();
    if (!voice) return;
    // SpokenNames keeps its loaded clips, so the same key in the same language gives the same
    // pointer; the comparison below relies on that.
    std::shared_ptr<Engine::AudioClip> clip = m_names.Clip(key);
    // Returning before Stop lets a name that is being said finish when the new one has no clip.
    if (!clip) return;
    // The same name asked twice in a row (the list's tap, then the board it opens) is said once.
    if (voice->isPlaying() && voice->clip() == clip) return;
    // There is a single voice source, so a different name cuts off the current one.
    voice->Stop();
    voice->SetClip(std::move(clip));
    voice->Play();
}

void SoundManager::Awake() {
    // A second manager does not displace the first. Once the first is destroyed the reference
    // reads empty, and the next one to awake takes its place.
    if (!s_instance) s_instance = this;
    // On creation, not on the first frame: a stored mute hides the object before that.
    ApplyVolumes(GameManager::CurrentCorner());
    Listen(GameManager::OnCornerChanged.Listen(this, &SoundManager::ApplyVolumes));
}

void SoundManager::ApplyVolumes(const CornerSettings& corner) {
    const float music = CornerSettings::VolumeOf(corner.musicVolume);
    const float effects = CornerSettings::VolumeOf(corner.effectsVolume);
    const auto set = [](const std::vector<Source>& list, float volume) {
        for (const Source& source : list) {
            // Empty references are skipped, so a scene without some source still gets the volume
            // of the others set.
            if (auto* s = source.Get()) s->SetVolume(volume);
        }
    };
    set({mainSound}, music);
    set(ingameSound, music);
    set(hooraySound, effects);
    set(hooray2Sound, effects);
    set(congratulateSound, effects);
    set(cheerSound, effects);
    set({snapSound, touchSound, touchSound2, voiceSound}, effects);
}

void SoundManager::Start() {
    // Unless a request came earlier, _bgSound is still empty at this point, so an OnEnable before
    // it had nothing to play.
    PlaySFX(SFXType::Main);
}

void SoundManager::OnEnable() {
    // Shown again after muting: the background music of the moment starts.
    if (auto* bg = _bgSound.Get()) bg->Play();
}

void SoundManager::OnDisable() {
    // _bgSound itself is kept, which is how OnEnable knows what to play when the object is shown
    // again.
    if (auto* bg = _bgSound.Get()) bg->Pause();
}

void SoundManager::PlaySFX(SFXType sFX) {
    // There is no default branch: a new SFXType value needs its own case here, or requests for it
    // are silently ignored.
    switch (sFX) {
        case SFXType::Snap:
            // Snaps and clicks restart their source, so quick repeats are each heard from the
            // beginning; the cheers go through PlayUnlessPlaying instead.
            return Restart(snapSound.Get());
        case SFXType::OpenNewPicture:
            return PlayOpenNewPicture();
        case SFXType::Win:
            return PlayWin();
        case SFXType::Success:
            return PlaySuccess();
        case SFXType::Ingame:
            return PlayIngame();
        case SFXType::Main:
            return PlayMain();
        case SFXType::OpenNewFrame:
            return PlayOpenNewFrame();
        case SFXType::Touch:
            return Restart(touchSound.Get());
        case SFXType::Touch2:
            return Restart(touchSound2.Get());
    }
}

void SoundManager::PlayOpenNewPicture() {
    PlayUnlessPlaying(Draw(congratulateSound, rdCongra));
}

void SoundManager::PlayWin() {
    // rdIngame still holds the index PlayIngame drew. Before any draw it is 0, which names the
    // first tune.
    StopSource(At(ingameSound, rdIngame));
    PlayUnlessPlaying(Draw(hooraySound, rdHooray));
}

void SoundManager::PlaySuccess() {
    Engine::AudioSource* cheer = Draw(hooray2Sound, rdHooray2);
    // Without a cheer, timePlay keeps the value of an earlier request.
    if (cheer) timePlay = static_cast<float>(cheer->ClipLength());
    PlayUnlessPlaying(cheer);
    if (auto* main = mainSound.Get()) main->Play();
}

void SoundManager::PlayIngame() {
    Engine::AudioSource* tune = Draw(ingameSound, rdIngame);
    if (auto* main = mainSound.Get()) main->Pause();
    PlayUnlessPlaying(tune);
    // With no tune to draw, _bgSound keeps naming the previous source.
    if (tune) _bgSound = tune;
}

void SoundManager::PlayMain() {
    StopSource(At(ingameSound, rdIngame));
    Engine::AudioSource* main = mainSound.Get();
    if (!main) return;
    // A repeated Main request leaves running menu music alone instead of starting it over.
    if (!main->isPlaying()) {
        // Loop first: the engine applies the flag from the next Play on.
        main->SetLoop(true);
        main->Play();
    }
    // Set even when the music was already playing, so that unmuting brings back the menu music and
    // not an earlier tune.
    _bgSound = main;
}

void SoundManager::PlayOpenNewFrame() {
    if (auto* main = mainSound.Get()) main->Pause();
    Engine::AudioSource* cheer = Draw(cheerSound, rdCheer);
    if (!cheer) {
        // No cheer to wait for: the menu music comes back at once instead of staying paused.
        if (auto* main = mainSound.Get()) main->Play();
        return;
    }
    // Also the length of the wait below: a cheer of 2.5 seconds brings the menu music back after
    // 2.5 seconds.
    timePlay = static_cast<float>(cheer->ClipLength());
    PlayUnlessPlaying(cheer);
    // While muted the object is hidden and cannot host a routine; the menu music then comes
    // back through OnEnable when it is the background music.
    if (IsActiveAndEnabled()) StartRoutine(StartMainAfter(timePlay));
}

Engine::Routine SoundManager::StartMainAfter(float seconds) {
    co_await Engine::WaitForSecondsRealtime(seconds);
    // Looked up after the wait, not before it, because the source may have been destroyed in the
    // meantime.
    if (auto* main = mainSound.Get()) main->Play();
}

Engine::AudioSource* SoundManager::At(const std::vector<Source>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].Get();
}

// Writes the drawn index into the caller's rd field, so a later At on the same list finds the same
// source again. An empty list returns null and leaves the field as it was.
Engine::AudioSource* SoundManager::Draw(const std::vector<Source>& list, int& index) {
    if (list.empty()) return nullptr;
    index = Engine::Random::Range(0, static_cast<int>(list.size()));
    return At(list, index);
}

void SoundManager::PlayUnlessPlaying(Engine::AudioSource* source) {
    if (source && !source->isPlaying()) source->Play();
}

// Accepts null, so callers can pass the result of Get directly.
void SoundManager::Restart(Engine::AudioSource* source) {
    if (!source) return;
    source->Stop();
    source->Play();
}

void SoundManager::StopSource(Engine::AudioSource* source) {
    if (source) source->Stop();
}
