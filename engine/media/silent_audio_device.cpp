/*
 * Simulates playback with bookkeeping alone: clips are named lengths, and voices are positions
 * that Update moves forward and removes once a non-looping clip has run out. A voice has two
 * independent pause flags, its own and the device-wide one, and is audible only when both are
 * clear. Each change to audible adds a start under the clip's name, which Soundings joins with the
 * voices sounding now. Ids come from rising counters, so the id of a removed voice simply finds
 * nothing.
 */
#include "engine/media/silent_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/media/audio_file_probe.h"

namespace Engine {

std::optional<AudioClipHandle> SilentAudioDevice::LoadClip(const std::filesystem::path& path) {
    std::string error;
    const auto length = AudioFileProbe::Length(path, &error);
    if (!length) {
        Log::Error("Audio clip not loaded: " + error);
        return std::nullopt;
    }
    return AddClip(*length, path.stem().string());
}

AudioClipHandle SilentAudioDevice::AddClip(double lengthSeconds, std::string name) {
    const int id = m_nextClip++;
    if (name.empty()) name = "clip " + std::to_string(id);
    m_clips[id] = Clip{std::max(0.0, lengthSeconds), std::move(name)};
    return {id, m_clips[id].length};
}

// Starts are keyed by name, not id, so clips that share a name are counted together.
void SilentAudioDevice::CountStart(int clipId) {
    if (const auto clip = m_clips.find(clipId); clip != m_clips.end())
        ++m_starts[clip->second.name];
}

std::vector<ClipSoundings> SilentAudioDevice::Soundings() const {
    std::map<std::string, ClipSoundings> byName;
    for (const auto& [name, starts] : m_starts) byName[name] = {name, starts, 0};
    for (const auto& [id, voice] : m_voices) {
        if (!Audible(voice)) continue;
        // The lookup by at() relies on UnloadClip removing a clip's voices along with it, and on
        // Play refusing unknown clips.
        const std::string& name = m_clips.at(voice.clipId).name;
        byName[name].clip = name;
        ++byName[name].audible;
    }
    std::vector<ClipSoundings> soundings;
    for (auto& [name, entry] : byName) soundings.push_back(std::move(entry));
    return soundings;
}

void SilentAudioDevice::UnloadClip(int clipId) {
    if (m_clips.erase(clipId) == 0) return;
    std::erase_if(m_voices, [clipId](const auto& entry) { return entry.second.clipId == clipId; });
}

VoiceId SilentAudioDevice::Play(int clipId, bool loop, float volume) {
    // 0 can stand for "no voice" because real ids start at 1.
    if (!m_clips.contains(clipId)) return 0;
    const VoiceId id = m_nextVoice++;
    Voice voice;
    voice.clipId = clipId;
    voice.loop = loop;
    voice.volume = std::clamp(volume, 0.0f, 1.0f);
    // A voice begun while everything is paused is held as well; ResumeAll counts its start later.
    voice.allPaused = m_allPaused;
    m_voices[id] = voice;
    if (Audible(voice)) CountStart(clipId);
    return id;
}

void SilentAudioDevice::Pause(VoiceId voice) {
    if (Voice* v = Find(voice)) v->paused = true;
}

void SilentAudioDevice::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->paused) return;
    v->paused = false;
    // If PauseAll still holds the voice it stays silent here, and ResumeAll counts the start
    // instead.
    if (Audible(*v)) CountStart(v->clipId);
}

void SilentAudioDevice::Stop(VoiceId voice) {
    m_voices.erase(voice);
}

bool SilentAudioDevice::IsActive(VoiceId voice) const {
    return Find(voice) != nullptr;
}

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && !v->paused && !v->allPaused;
}

bool SilentAudioDevice::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && (v->paused || v->allPaused);
}

void SilentAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void SilentAudioDevice::PauseAll() {
    m_allPaused = true;
    for (auto& [id, voice] : m_voices) voice.allPaused = true;
}

void SilentAudioDevice::ResumeAll() {
    m_allPaused = false;
    for (auto& [id, voice] : m_voices) {
        // Voices that were not held are skipped, so calling ResumeAll twice does not count a start
        // twice.
        if (!voice.allPaused) continue;
        voice.allPaused = false;
        if (Audible(voice)) CountStart(voice.clipId);
    }
}

void SilentAudioDevice::Update(double deltaSeconds) {
    // The negated comparison turns away NaN as well as zero and negative steps.
    if (!(deltaSeconds > 0.0)) return;
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& voice = it->second;
        if (voice.paused || voice.allPaused) {
            ++it;
            continue;
        }
        const double length = m_clips[voice.clipId].length;
        voice.position += deltaSeconds;
        if (voice.position < length) {
            ++it;
            continue;
        }
        // The remainder is kept so loops do not drift: a 2 s clip at 1.75 s stepped by 0.5 s lands
        // at 0.25 s. A zero-length clip fails this test and its voice ends even when looping,
        // since fmod by 0 gives NaN.
        if (voice.loop && length > 0.0) {
            voice.position = std::fmod(voice.position, length);
            ++it;
            continue;
        }
        it = m_voices.erase(it);
    }
}

double SilentAudioDevice::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->position : 0.0;
}

float SilentAudioDevice::Volume(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : 0.0f;
}

const SilentAudioDevice::Voice* SilentAudioDevice::Find(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

SilentAudioDevice::Voice* SilentAudioDevice::Find(VoiceId voice) {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

}  // namespace Engine
