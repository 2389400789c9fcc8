// Audio output through SDL2_mixer.
//
// Implemented features:
//  [x] WAV and OGG clips (decoded into memory at load), their length in seconds.
//  [x] Voices on mixer channels: play (loop or once), pause, resume, stop, volume.
//  [x] Pause and resume of every voice; voices paused one by one stay paused on resume-all.
//  [x] Voice ids go stale when their playback ends or their channel is reused.
// Limitations:
//  [ ] At most kChannels voices at once; Play returns 0 when all are busy.
//  [ ] No streaming: long music is decoded whole into memory.

#include "engine/backend/sdl/sdl_mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"

namespace Engine {

namespace {

int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    if (!m_open) return;
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : m_clips) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioDevice::Open() {
    if (m_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("No audio output: ") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string("Opening the audio output failed: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    m_bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    m_open = true;
    return true;
}

std::optional<AudioClipHandle> SdlMixerAudioDevice::LoadClip(const std::filesystem::path& path) {
    if (!m_open) return std::nullopt;
    Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
    if (!chunk) {
        Log::Error("Audio clip not loaded: " + path.string() + ": " + Mix_GetError());
        return std::nullopt;
    }
    const int id = m_nextClip++;
    m_clips[id] = chunk;
    const double length = m_bytesPerSecond > 0 ? chunk->alen / m_bytesPerSecond : 0.0;
    return AudioClipHandle{id, length};
}

void SdlMixerAudioDevice::UnloadClip(int clipId) {
    auto it = m_clips.find(clipId);
    if (it == m_clips.end()) return;
    std::vector<VoiceId> voices;
    for (const auto& [voice, state] : m_voices) {
        if (state.clipId == clipId) voices.push_back(voice);
    }
    for (VoiceId voice : voices) Stop(voice);
    Mix_FreeChunk(it->second);
    m_clips.erase(it);
}

VoiceId SdlMixerAudioDevice::Play(int clipId, bool loop, float volume) {
    auto it = m_clips.find(clipId);
    if (it == m_clips.end()) return 0;
    const int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        Log::Warning(std::string("No free audio channel: ") + Mix_GetError());
        return 0;
    }
    if (VoiceId previous = m_channelOwner[channel]) m_voices.erase(previous);
    Mix_Volume(channel, ToMixVolume(volume));
    const VoiceId id = m_nextVoice++;
    m_voices[id] = Voice{channel, clipId, false};
    m_channelOwner[channel] = id;
    if (m_allPaused) Mix_Pause(channel);
    return id;
}

int SdlMixerAudioDevice::ChannelOf(VoiceId voice) const {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return -1;
    const int channel = it->second.channel;
    if (m_channelOwner[channel] != voice || !Mix_Playing(channel)) return -1;
    return channel;
}

void SdlMixerAudioDevice::Pause(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    m_voices[voice].paused = true;
    Mix_Pause(channel);
}

void SdlMixerAudioDevice::Resume(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    m_voices[voice].paused = false;
    if (!m_allPaused) Mix_Resume(channel);
}

void SdlMixerAudioDevice::Stop(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        m_channelOwner[channel] = 0;
    }
    m_voices.erase(voice);
}

bool SdlMixerAudioDevice::IsActive(VoiceId voice) const {
    return ChannelOf(voice) >= 0;
}

bool SdlMixerAudioDevice::IsPlaying(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && !Mix_Paused(channel);
}

bool SdlMixerAudioDevice::IsPaused(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Paused(channel);
}

void SdlMixerAudioDevice::SetVolume(VoiceId voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
}

void SdlMixerAudioDevice::PauseAll() {
    m_allPaused = true;
    if (m_open) Mix_Pause(-1);
}

void SdlMixerAudioDevice::ResumeAll() {
    m_allPaused = false;
    for (const auto& [voice, state] : m_voices) {
        const int channel = ChannelOf(voice);
        if (channel >= 0 && !state.paused) Mix_Resume(channel);
    }
}

void SdlMixerAudioDevice::Update(double) {
    // Forget voices whose playback ended, so the map stays small.
    std::erase_if(m_voices, [this](const auto& entry) {
        const int channel = entry.second.channel;
        const bool ended = m_channelOwner[channel] != entry.first || !Mix_Playing(channel);
        if (ended && m_channelOwner[channel] == entry.first) m_channelOwner[channel] = 0;
        return ended;
    });
}

}  // namespace Engine
