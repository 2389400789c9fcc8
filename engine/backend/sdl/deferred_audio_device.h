#pragma once
// The window's sound output, opened off the start-up path: SDL_mixer loads and the sound card
// opens on a worker thread while the game starts. Until then (and for good when there is no
// sound card) clips and voices live in a silent device with the states a real one has; once the
// card is open, the clips are loaded into it and the looping voices (music) carry on there.
// Short sounds started before the hand-over end with it. Ids handed out stay valid throughout.
// Thread safety: main thread only; the worker thread only opens the mixer device.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/media/audio_device.h"

namespace Engine {

class SdlMixerAudioDevice;
class SilentAudioDevice;

class DeferredAudioDevice final : public AudioDevice {
public:
    /// Starts opening the sound card on a worker thread.
    DeferredAudioDevice();
    ~DeferredAudioDevice() override;
    DeferredAudioDevice(const DeferredAudioDevice&) = delete;
    DeferredAudioDevice& operator=(const DeferredAudioDevice&) = delete;

    /// Waits until the opening has ended and hands over to the card if it opened.
    void WaitForOpen();
    /// Whether the sound card plays the clips (false while opening and without a card).
    bool HasOutput() const { return m_mixer != nullptr; }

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
    struct Clip {
        std::filesystem::path path;
        int inner = 0;  // the id in the device playing now (0: not loaded there)
    };
    struct Voice {
        int clipId = 0;
        VoiceId inner = 0;
        bool loop = false;
        bool paused = false;
        float volume = 1.0f;
    };

    // Hands over to the card once the worker has opened it (checked from the main thread).
    void HandOverIfOpened();
    void HandOver(std::unique_ptr<SdlMixerAudioDevice> mixer);
    AudioDevice& Current() const;
    VoiceId Inner(VoiceId voice) const;

    std::unique_ptr<SilentAudioDevice> m_silent;    // until the hand-over
    std::unique_ptr<SdlMixerAudioDevice> m_mixer;   // after it
    std::unique_ptr<SdlMixerAudioDevice> m_opened;  // the worker's result
    std::string m_whyNoOutput;                      // the worker's reason when it found none
    std::thread m_opener;
    std::atomic<bool> m_openEnded{false};
    std::atomic<bool> m_cancelled{false};  // set when the device goes: the opener gives up
    bool m_settled = false;                // the opening's result was taken
    std::map<int, Clip> m_clips;
    std::map<VoiceId, Voice> m_voices;
    int m_nextClip = 1;
    VoiceId m_nextVoice = 1;
    bool m_allPaused = false;
};

}  // namespace Engine
