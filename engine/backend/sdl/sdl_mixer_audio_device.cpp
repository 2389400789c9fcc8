// Audio output through SDL2_mixer.
//
// Implemented features:
//  [x] WAV and OGG clips (decoded into memory at load), their length in seconds.
//  [x] Voices on mixer channels: play (loop or once), pause, resume, stop, volume.
//  [x] Pause and resume of every voice; voices paused one by one stay paused on resume-all.
//  [x] Voice ids go stale when their playback ends or their channel is reused.
//  [x] SDL_mixer (and the codecs it links) is loaded with dlopen by the first Open, so a process
//      that never opens sound (headless, --mute, tools, tests) never loads it.
// Limitations:
//  [ ] At most kChannels voices at once; Play returns 0 when all are busy.
//  [ ] No streaming: long music is decoded whole into memory.

#include "engine/backend/sdl/sdl_mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/core/log.h"

namespace Engine {

// The SDL_mixer functions this device calls, resolved from the library at run time.
struct SdlMixerAudioDevice::Mixer {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_Resume) Resume;
    decltype(&::Mix_Paused) Paused;
    decltype(&::Mix_Playing) Playing;

    Mix_Chunk* LoadWAV(const char* file) const { return LoadWAV_RW(SDL_RWFromFile(file, "rb"), 1); }
    int PlayChannel(int channel, Mix_Chunk* chunk, int loops) const {
        return PlayChannelTimed(channel, chunk, loops, -1);
    }
};

namespace {

#ifndef __EMSCRIPTEN__
// SDL_mixer's run-time name (the soname of the libSDL2_mixer-dev it was built against).
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
#endif

int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

#ifdef __EMSCRIPTEN__
// The browser build links SDL_mixer statically: there is nothing to load.
const SdlMixerAudioDevice::Mixer* LoadMixer(std::string*) {
    static const SdlMixerAudioDevice::Mixer mixer{
        &::Mix_Init,      &::Mix_Quit,  &::Mix_OpenAudio,     &::Mix_CloseAudio,
        &::Mix_AllocateChannels, &::Mix_QuerySpec, &::Mix_LoadWAV_RW, &::Mix_FreeChunk,
        &::Mix_PlayChannelTimed, &::Mix_HaltChannel, &::Mix_Volume, &::Mix_Pause,
        &::Mix_Resume,    &::Mix_Paused, &::Mix_Playing};
    return &mixer;
}

void QuietAlsa() {}
#else
template <class Fn>
bool Resolve(void* library, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(dlsym(library, name));
    return out != nullptr;
}

// Loads SDL_mixer once per process (any thread); null with *error when it cannot.
const SdlMixerAudioDevice::Mixer* LoadMixer(std::string* error) {
    static std::mutex mutex;
    static bool tried = false;
    static SdlMixerAudioDevice::Mixer mixer;
    static const SdlMixerAudioDevice::Mixer* loaded = nullptr;
    static std::string failure;
    std::lock_guard lock(mutex);
    if (tried) {
        if (!loaded) *error = failure;
        return loaded;
    }
    tried = true;
    void* library = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        failure = std::string("SDL_mixer did not load: ") + (why ? why : kMixerLibrary);
        *error = failure;
        return nullptr;
    }
    SdlMixerAudioDevice::Mixer m{};
    const bool complete =
        Resolve(library, "Mix_Init", m.Init) && Resolve(library, "Mix_Quit", m.Quit) &&
        Resolve(library, "Mix_OpenAudio", m.OpenAudio) &&
        Resolve(library, "Mix_CloseAudio", m.CloseAudio) &&
        Resolve(library, "Mix_AllocateChannels", m.AllocateChannels) &&
        Resolve(library, "Mix_QuerySpec", m.QuerySpec) &&
        Resolve(library, "Mix_LoadWAV_RW", m.LoadWAV_RW) &&
        Resolve(library, "Mix_FreeChunk", m.FreeChunk) &&
        Resolve(library, "Mix_PlayChannelTimed", m.PlayChannelTimed) &&
        Resolve(library, "Mix_HaltChannel", m.HaltChannel) &&
        Resolve(library, "Mix_Volume", m.Volume) && Resolve(library, "Mix_Pause", m.Pause) &&
        Resolve(library, "Mix_Resume", m.Resume) && Resolve(library, "Mix_Paused", m.Paused) &&
        Resolve(library, "Mix_Playing", m.Playing);
    if (!complete) {
        failure = std::string("SDL_mixer lacks a function this game needs: ") + kMixerLibrary;
        *error = failure;
        dlclose(library);
        return nullptr;
    }
    mixer = m;  // the library stays loaded for the rest of the process
    loaded = &mixer;
    return loaded;
}

// The ALSA library reports a missing card in several lines of its own on stderr; the device
// reports it in one. Its error handler is global to the library SDL loads, so a silent one set
// here (the library stays loaded) quiets SDL's attempts too. Without ALSA there is nothing to do.
extern "C" void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (alsa == nullptr) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(&SilentAlsaError);
        }
    });
}
#endif

}  // namespace

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    if (!m_open) return;
    m_mix->HaltChannel(-1);
    for (auto& [id, chunk] : m_clips) m_mix->FreeChunk(chunk);
    m_mix->CloseAudio();
    m_mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioDevice::Open(std::string* why, std::stop_token cancel) {
    if (m_open) return true;
    const auto fail = [why](const std::string& reason) {
        if (why != nullptr) {
            *why = reason;
        } else {
            Log::Error("No audio output: " + reason);
        }
        return false;
    };
    const auto stop = [&cancel] { return cancel.stop_requested(); };
    if (stop()) return fail("given up before it opened");
    std::string missing;
    m_mix = LoadMixer(&missing);
    if (!m_mix) return fail(missing);
    QuietAlsa();
    // Once SDL's audio has started, shutting it down takes up to 100 ms without a sound card
    // (its ALSA driver's hot-plug thread sleeps in such steps): the last point to give up cheaply.
    if (stop()) return fail("given up before it opened");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    // SDL_mixer marks a paused channel with SDL's tick count at the pause, 0 standing for "not
    // paused": a pause within the first millisecond of SDL's clock would be lost. It passes here.
    while (SDL_GetTicks() == 0) {
    }
    m_mix->Init(MIX_INIT_OGG);
    if (m_mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        fail(std::string("opening it failed: ") + Mix_GetError());
        m_mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_mix->AllocateChannels(kChannels);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    m_mix->QuerySpec(&frequency, &format, &channels);
    m_bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    m_open = true;
    return true;
}

std::optional<AudioClipHandle> SdlMixerAudioDevice::LoadClip(const std::filesystem::path& path) {
    if (!m_open) return std::nullopt;
    Mix_Chunk* chunk = m_mix->LoadWAV(path.string().c_str());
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
    m_mix->FreeChunk(it->second);
    m_clips.erase(it);
}

VoiceId SdlMixerAudioDevice::Play(int clipId, bool loop, float volume) {
    auto it = m_clips.find(clipId);
    if (it == m_clips.end()) return 0;
    const int channel = m_mix->PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        Log::Warning(std::string("No free audio channel: ") + Mix_GetError());
        return 0;
    }
    if (VoiceId previous = m_channelOwner[channel]) m_voices.erase(previous);
    m_mix->Volume(channel, ToMixVolume(volume));
    const VoiceId id = m_nextVoice++;
    m_voices[id] = Voice{channel, clipId, false};
    m_channelOwner[channel] = id;
    if (m_allPaused) m_mix->Pause(channel);
    return id;
}

int SdlMixerAudioDevice::ChannelOf(VoiceId voice) const {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return -1;
    const int channel = it->second.channel;
    if (m_channelOwner[channel] != voice || !m_mix->Playing(channel)) return -1;
    return channel;
}

void SdlMixerAudioDevice::Pause(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    m_voices[voice].paused = true;
    m_mix->Pause(channel);
}

void SdlMixerAudioDevice::Resume(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    m_voices[voice].paused = false;
    if (!m_allPaused) m_mix->Resume(channel);
}

void SdlMixerAudioDevice::Stop(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) {
        m_mix->HaltChannel(channel);
        m_channelOwner[channel] = 0;
    }
    m_voices.erase(voice);
}

bool SdlMixerAudioDevice::IsActive(VoiceId voice) const {
    return ChannelOf(voice) >= 0;
}

bool SdlMixerAudioDevice::IsPlaying(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && !m_mix->Paused(channel);
}

bool SdlMixerAudioDevice::IsPaused(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && m_mix->Paused(channel);
}

void SdlMixerAudioDevice::SetVolume(VoiceId voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) m_mix->Volume(channel, ToMixVolume(volume));
}

void SdlMixerAudioDevice::PauseAll() {
    m_allPaused = true;
    if (m_open) m_mix->Pause(-1);
}

void SdlMixerAudioDevice::ResumeAll() {
    m_allPaused = false;
    for (const auto& [voice, state] : m_voices) {
        const int channel = ChannelOf(voice);
        if (channel >= 0 && !state.paused) m_mix->Resume(channel);
    }
}

void SdlMixerAudioDevice::Update(double) {
    // Forget voices whose playback ended, so the map stays small.
    std::erase_if(m_voices, [this](const auto& entry) {
        const int channel = entry.second.channel;
        const bool ended = m_channelOwner[channel] != entry.first || !m_mix->Playing(channel);
        if (ended && m_channelOwner[channel] == entry.first) m_channelOwner[channel] = 0;
        return ended;
    });
}

}  // namespace Engine
