#pragma once
// A component that plays an AudioClip through the installed audio device.
// A source on an inactive object (or a disabled source) does not play; when its object is hidden
// its sound pauses and resumes when the object is shown again. AudioListener pauses and resumes
// every source at once (the application going to the background).
// Thread safety: main thread only.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/media/audio_device.h"

namespace Engine {

class AudioClip;

class AudioSource : public Behaviour {
public:
    AudioSource();
    /// Copies clip, loop, volume and playOnAwake; the copy is not playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

    /// The clip Play starts (may be null).
    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    /// Sets the clip; a playing sound of the old clip stops.
    void SetClip(std::shared_ptr<AudioClip> clip);
    /// Whether Play loops the clip.
    bool loop() const { return m_loop; }
    /// Sets looping (applies from the next Play).
    void SetLoop(bool loop) { m_loop = loop; }
    /// Volume 0..1.
    float volume() const { return m_volume; }
    /// Sets the volume (clamped), also of the sound playing now.
    void SetVolume(float volume);
    /// Whether the source plays its clip when it becomes active and enabled (off by default).
    bool playOnAwake() const { return m_playOnAwake; }
    /// Sets playOnAwake.
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }

    /// Starts the clip from its beginning (stopping what this source played); nothing happens
    /// without a clip or device, or while the source is not active and enabled.
    void Play();
    /// Plays a clip once beside the main sound (sound effects); same conditions as Play.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    /// Pauses the sound; UnPause resumes it where it was.
    void Pause();
    /// Resumes a paused sound.
    void UnPause();
    /// Stops the sound and the one-shots.
    void Stop();
    /// Whether the main sound is playing (false while paused, after its end and after Stop).
    bool isPlaying() const;
    /// Length of the clip in seconds (0 without a clip).
    double ClipLength() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioDevice* Device() const;
    void StopVoices();

    std::shared_ptr<AudioClip> m_clip;
    bool m_loop = false;
    float m_volume = 1.0f;
    bool m_playOnAwake = false;
    bool m_paused = false;           // paused by Pause (not by hiding)
    bool m_pausedByDisable = false;  // paused because the source stopped being active
    VoiceId m_voice = 0;
    std::vector<VoiceId> m_oneShots;
};

/// Pause and resume of every sound at once.
class AudioListener {
public:
    /// Whether every sound is paused.
    static bool pause();
    /// Pauses (true) or resumes (false) every sound; sources paused one by one stay paused.
    static void SetPause(bool paused);
};

}  // namespace Engine
