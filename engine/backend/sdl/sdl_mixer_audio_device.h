#pragma once
// AudioDevice through SDL2_mixer: WAV and OGG clips, one mixer channel per voice. SDL_mixer is
// loaded at run time by the first Open; without it Open fails like a missing sound card.
// Thread safety: one thread at a time; Open may run on a worker thread (DeferredAudioDevice opens
// it there), the rest on the main thread. SDL_mixer's own callback thread only reads its channels.

#include <map>
#include <stop_token>
#include <string>

#include "engine/media/audio_device.h"

struct Mix_Chunk;

namespace Engine {

class SdlMixerAudioDevice final : public AudioDevice {
public:
    /// Number of voices that can sound at once.
    static constexpr int kChannels = 32;
    /// The SDL_mixer functions in use (resolved when the library loads).
    struct Mixer;

    SdlMixerAudioDevice() = default;
    ~SdlMixerAudioDevice() override;
    SdlMixerAudioDevice(const SdlMixerAudioDevice&) = delete;
    SdlMixerAudioDevice& operator=(const SdlMixerAudioDevice&) = delete;

    /// Opens the audio output; false when there is none, with the reason in *why, or in an
    /// error line when why is null. When `cancel` is requested (by another thread) before SDL's
    /// audio starts, it gives up without starting it, so there is nothing to shut down.
    bool Open(std::string* why = nullptr, std::stop_token cancel = {});
    /// Whether the output is open.
    bool IsOpen() const { return m_open; }

    std::optional<AudioClipHandle> LoadClip(const std::filesystem::path& path) override;
    void UnloadClip(int clipId) override;
    VoiceId Play(int clipId, bool loop, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsActive(VoiceId voice) const override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void PauseAll() override;
    void ResumeAll() override;
    void Update(double deltaSeconds) override;

private:
    struct Voice {
        int channel = -1;
        int clipId = 0;
        bool paused = false;
    };

    // The voice's channel while the voice still owns it, else -1.
    int ChannelOf(VoiceId voice) const;

    const Mixer* m_mix = nullptr;
    bool m_open = false;
    bool m_allPaused = false;
    std::map<int, Mix_Chunk*> m_clips;
    std::map<VoiceId, Voice> m_voices;
    VoiceId m_channelOwner[kChannels] = {};
    int m_nextClip = 1;
    VoiceId m_nextVoice = 1;
    double m_bytesPerSecond = 0.0;
};

}  // namespace Engine
