// The sound output opened on a worker thread (see the header).
//
// Implemented features:
//  [x] SDL_mixer loads and the card opens in a background task: a machine without a sound card, where
//      opening waits on the driver, starts as fast as with --mute.
//  [x] Silent until then, with clip lengths and voice states like a card's.
//  [x] Hand-over in the main-thread phase of the frame after the opening ended (or in
//      WaitForOpen): clips loaded into the card, looping voices restarted there (paused ones
//      stay paused), PauseAll carried over.
//  [x] No card: one warning line, and the silent device stays.
//  [x] Opening when asked instead (OpenNow, on the calling thread): a browser starts Web Audio
//      only after a gesture, and complains of an audio context made before one.
//  [x] Quitting while the card opens: the opener gives up before SDL's audio starts if it has
//      not started yet, so the quit waits for the loading of SDL_mixer at most.
// Limitations:
//  [ ] A looping voice restarts from its beginning at the hand-over (within the first frames).
//  [ ] Quitting after SDL's audio started, but before the opening ended, waits for SDL to shut
//      it down (up to 100 ms without a card): the opening is waited for, never left running
//      while the process ends, since the sound libraries' exit-time clean-up would race with it.

#include "engine/backend/sdl/deferred_audio_device.h"

#include "engine/backend/sdl/sdl_mixer_audio_device.h"
#include "engine/core/log.h"
#include "engine/media/silent_audio_device.h"

namespace Engine {

// Filled by the background work; read on the main thread once it has returned.
struct DeferredAudioDevice::Opening {
    std::unique_ptr<SdlMixerAudioDevice> mixer;
    std::string whyNoOutput;
};

DeferredAudioDevice::DeferredAudioDevice(Start start)
    : m_silent(std::make_unique<SilentAudioDevice>()) {
    if (start == Start::AtOnce) StartOpening();
}

void DeferredAudioDevice::StartOpening() {
    m_openingStarted = true;
    auto opening = std::make_shared<Opening>();
    m_opener.Start(
        Handle{},
        [opening](std::stop_token cancel) {
            auto mixer = std::make_unique<SdlMixerAudioDevice>();
            if (mixer->Open(&opening->whyNoOutput, cancel)) opening->mixer = std::move(mixer);
        },
        [this, opening] { Settle(*opening); });
}

DeferredAudioDevice::~DeferredAudioDevice() {
    // A game that quits while the card is still opening does not start SDL's audio any more;
    // what the opening has started it shuts down before the wait returns.
    m_opener.CancelAndWait();
    // The card's voices and clips go with it (the mixer device closes SDL audio).
    m_mixer.reset();
}

void DeferredAudioDevice::WaitForOpen() {
    m_opener.FinishNow();
}

void DeferredAudioDevice::OpenNow() {
    if (m_openingStarted) return;
    m_openingStarted = true;
    // On this thread, not in a task: a browser's Web Audio lives on the page's main thread.
    Opening opening;
    auto mixer = std::make_unique<SdlMixerAudioDevice>();
    if (mixer->Open(&opening.whyNoOutput, {})) opening.mixer = std::move(mixer);
    Settle(opening);
}

void DeferredAudioDevice::Settle(Opening& opening) {
    if (opening.mixer) {
        HandOver(std::move(opening.mixer));
    } else {
        // One line: the game goes on without sound.
        Log::Warning("No audio output, sounds are silent: the game runs without sound (" +
                     opening.whyNoOutput + ")");
    }
}

void DeferredAudioDevice::HandOver(std::unique_ptr<SdlMixerAudioDevice> mixer) {
    for (auto& [id, clip] : m_clips) {
        const auto loaded = mixer->LoadClip(clip.path);
        clip.inner = loaded ? loaded->id : 0;
    }
    if (m_allPaused) mixer->PauseAll();
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& voice = it->second;
        const bool playing = m_silent->IsActive(voice.inner);
        const int clip = m_clips.count(voice.clipId) ? m_clips[voice.clipId].inner : 0;
        voice.inner = playing && voice.loop && clip ? mixer->Play(clip, true, voice.volume) : 0;
        if (voice.inner && voice.paused) mixer->Pause(voice.inner);
        it = voice.inner ? std::next(it) : m_voices.erase(it);
    }
    m_mixer = std::move(mixer);
    m_silent.reset();
}

AudioDevice& DeferredAudioDevice::Current() const {
    if (m_mixer) return *m_mixer;
    return *m_silent;
}

VoiceId DeferredAudioDevice::Inner(VoiceId voice) const {
    const auto it = m_voices.find(voice);
    return it == m_voices.end() ? 0 : it->second.inner;
}

std::optional<AudioClipHandle> DeferredAudioDevice::LoadClip(const std::filesystem::path& path) {
    const auto loaded = Current().LoadClip(path);
    if (!loaded) return std::nullopt;
    const int id = m_nextClip++;
    m_clips[id] = Clip{path, loaded->id};
    return AudioClipHandle{id, loaded->length};
}

void DeferredAudioDevice::UnloadClip(int clipId) {
    const auto it = m_clips.find(clipId);
    if (it == m_clips.end()) return;
    if (it->second.inner) Current().UnloadClip(it->second.inner);
    std::erase_if(m_voices, [clipId](const auto& entry) { return entry.second.clipId == clipId; });
    m_clips.erase(it);
}

VoiceId DeferredAudioDevice::Play(int clipId, bool loop, float volume) {
    const auto it = m_clips.find(clipId);
    if (it == m_clips.end() || !it->second.inner) return 0;
    const VoiceId inner = Current().Play(it->second.inner, loop, volume);
    if (!inner) return 0;
    const VoiceId id = m_nextVoice++;
    m_voices[id] = Voice{clipId, inner, loop, false, volume};
    return id;
}

void DeferredAudioDevice::Pause(VoiceId voice) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end() || !Current().IsActive(it->second.inner)) return;
    it->second.paused = true;
    Current().Pause(it->second.inner);
}

void DeferredAudioDevice::Resume(VoiceId voice) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end() || !Current().IsActive(it->second.inner)) return;
    it->second.paused = false;
    Current().Resume(it->second.inner);
}

void DeferredAudioDevice::Stop(VoiceId voice) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    Current().Stop(it->second.inner);
    m_voices.erase(it);
}

bool DeferredAudioDevice::IsActive(VoiceId voice) const {
    const VoiceId inner = Inner(voice);
    return inner && Current().IsActive(inner);
}

bool DeferredAudioDevice::IsPlaying(VoiceId voice) const {
    const VoiceId inner = Inner(voice);
    return inner && Current().IsPlaying(inner);
}

bool DeferredAudioDevice::IsPaused(VoiceId voice) const {
    const VoiceId inner = Inner(voice);
    return inner && Current().IsPaused(inner);
}

void DeferredAudioDevice::SetVolume(VoiceId voice, float volume) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.volume = volume;
    Current().SetVolume(it->second.inner, volume);
}

void DeferredAudioDevice::PauseAll() {
    m_allPaused = true;
    Current().PauseAll();
}

void DeferredAudioDevice::ResumeAll() {
    m_allPaused = false;
    Current().ResumeAll();
}

void DeferredAudioDevice::Update(double deltaSeconds) {
    Current().Update(deltaSeconds);
    // Voices whose playback ended are forgotten, so the table stays small.
    std::erase_if(m_voices,
                  [this](const auto& entry) { return !Current().IsActive(entry.second.inner); });
}

}  // namespace Engine
