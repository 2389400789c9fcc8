#pragma once
// The window's sound output, opened off the start-up path: SDL_mixer loads and the sound card
// opens as a background task (background_task.h) while the game starts. Until then (and for good when there is no
// sound card) clips and voices live in a silent device with the states a real one has; once the
// card is open, the clips are loaded into it and the looping voices (music) carry on there.
// Short sounds started before the hand-over end with it. Ids handed out stay valid throughout.
// Thread safety: main thread only; the background work only opens the mixer device.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/background_task.h"
#include "engine/media/audio_device.h"

namespace Engine {

class SdlMixerAudioDevice;
class SilentAudioDevice;

class DeferredAudioDevice final : public AudioDevice {
public:
    /// When the sound card opens: at once in the background, or when OpenNow is called (a
    /// browser allows sound only after the player's first tap).
    enum class Start { AtOnce, WhenAsked };

    /// Starts opening the sound card in the background, or waits for OpenNow.
    explicit DeferredAudioDevice(Start start = Start::AtOnce);
    ~DeferredAudioDevice() override;
    DeferredAudioDevice(const DeferredAudioDevice&) = delete;
    DeferredAudioDevice& operator=(const DeferredAudioDevice&) = delete;

    /// Waits until the opening has ended and hands over to the card if it opened.
    void WaitForOpen();
    /// Opens the card here and now and hands over (for Start::WhenAsked; once).
    void OpenNow();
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

    struct Opening;

    // Takes the opening's result, on the main thread, once its work has returned.
    void Settle(Opening& opening);
    void StartOpening();
    void HandOver(std::unique_ptr<SdlMixerAudioDevice> mixer);
    AudioDevice& Current() const;
    VoiceId Inner(VoiceId voice) const;

    std::unique_ptr<SilentAudioDevice> m_silent;    // until the hand-over
    std::unique_ptr<SdlMixerAudioDevice> m_mixer;   // after it
    BackgroundTask m_opener;
    bool m_openingStarted = false;
    std::map<int, Clip> m_clips;
    std::map<VoiceId, Voice> m_voices;
    int m_nextClip = 1;
    VoiceId m_nextVoice = 1;
    bool m_allPaused = false;
};

}  // namespace Engine
