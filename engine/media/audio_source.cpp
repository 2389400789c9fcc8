/*
 * Plays one main voice and any number of one-shot voices for a component, and keeps their ids so
 * they can be stopped, paused and resumed together. A voice id of 0 means no main sound. Two flags
 * tell a pause asked for by the caller from one caused by disabling, which lets OnEnable resume
 * only what OnDisable silenced. Device() is looked up on every use because the device can
 * disappear between calls.
 */
#include "engine/media/audio_source.h"

#include <algorithm>

#include "engine/media/audio_clip.h"
#include "engine/media/media_services.h"

namespace Engine {

namespace {

bool g_listenerPaused = false;

}  // namespace

AudioSource::AudioSource() = default;

// Voice ids and pause flags are left at their defaults; with shared ids, destroying the copy would
// stop the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      m_clip(other.m_clip),
      m_loop(other.m_loop),
      m_volume(other.m_volume),
      m_playOnAwake(other.m_playOnAwake) {}

AudioSource::~AudioSource() {
    StopVoices();
}

AudioDevice* AudioSource::Device() const {
    // The clip's device, so a replaced device is never asked about another device's voices.
    return m_clip ? m_clip->Device() : MediaServices::Audio();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_clip) return;
    // Must run before m_clip changes, since Device() finds the old voice's device through the old
    // clip.
    if (AudioDevice* device = Device(); device && m_voice) device->Stop(m_voice);
    m_voice = 0;
    m_paused = false;
    m_clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    // Reaches the main voice only; one-shots keep the volume computed when they started.
    if (AudioDevice* device = Device(); device && m_voice) device->SetVolume(m_voice, m_volume);
}

void AudioSource::Play() {
    if (!m_clip || !IsActiveAndEnabled()) return;
    AudioDevice* device = m_clip->Device();
    if (!device) return;
    if (m_voice) device->Stop(m_voice);
    m_paused = false;
    m_pausedByDisable = false;
    m_voice = device->Play(m_clip->DeviceClipId(), m_loop, m_volume);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    AudioDevice* device = clip->Device();
    if (!device) return;
    // Drops the ids of ended one-shots here, so the list does not grow with every effect played.
    std::erase_if(m_oneShots, [device](VoiceId v) { return !device->IsActive(v); });
    // A volume of 0.5 scaled by 1.5 plays at 0.75; 0.8 scaled by 2 is cut to 1.
    const float volume = std::clamp(m_volume * volumeScale, 0.0f, 1.0f);
    if (VoiceId voice = device->Play(clip->DeviceClipId(), false, volume)) {
        m_oneShots.push_back(voice);
    }
}

void AudioSource::Pause() {
    AudioDevice* device = Device();
    if (!device || !m_voice) return;
    m_paused = true;
    device->Pause(m_voice);
}

void AudioSource::UnPause() {
    AudioDevice* device = Device();
    if (!device || !m_voice || !IsActiveAndEnabled()) return;
    m_paused = false;
    device->Resume(m_voice);
}

void AudioSource::Stop() {
    StopVoices();
    m_paused = false;
    m_pausedByDisable = false;
}

void AudioSource::StopVoices() {
    AudioDevice* device = Device();
    // Without a device there is nothing to stop, so the ids are just forgotten.
    if (!device) {
        m_voice = 0;
        m_oneShots.clear();
        return;
    }
    if (m_voice) device->Stop(m_voice);
    m_voice = 0;
    for (VoiceId voice : m_oneShots) device->Stop(voice);
    m_oneShots.clear();
}

bool AudioSource::isPlaying() const {
    AudioDevice* device = Device();
    return device && m_voice && device->IsPlaying(m_voice);
}

double AudioSource::ClipLength() const {
    return m_clip ? m_clip->length() : 0.0;
}

void AudioSource::OnEnable() {
    AudioDevice* device = Device();
    // Coming back from a disable resumes the old voices and returns early, so playOnAwake does not
    // restart the clip. A main voice the caller had paused stays paused.
    if (m_pausedByDisable && device) {
        m_pausedByDisable = false;
        if (!m_paused && m_voice) device->Resume(m_voice);
        for (VoiceId voice : m_oneShots) device->Resume(voice);
        return;
    }
    if (m_playOnAwake && !isPlaying()) Play();
}

void AudioSource::OnDisable() {
    AudioDevice* device = Device();
    if (!device) return;
    // IsActive also counts paused voices, so a source paused by the caller still takes the resume
    // path in OnEnable.
    const bool sounding = (m_voice && device->IsActive(m_voice)) ||
                          std::any_of(m_oneShots.begin(), m_oneShots.end(),
                                      [device](VoiceId v) { return device->IsActive(v); });
    if (!sounding) return;
    m_pausedByDisable = true;
    if (m_voice) device->Pause(m_voice);
    for (VoiceId voice : m_oneShots) device->Pause(voice);
}

void AudioSource::OnDestroy() {
    Stop();
}

bool AudioListener::pause() {
    return g_listenerPaused;
}

void AudioListener::SetPause(bool paused) {
    // Remembered even without a device, so pause() reports the last request.
    g_listenerPaused = paused;
    AudioDevice* device = MediaServices::Audio();
    if (!device) return;
    if (paused)
        device->PauseAll();
    else
        device->ResumeAll();
}

}  // namespace Engine
