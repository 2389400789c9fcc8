#pragma once
// The interface an audio output implements (SDL_mixer, or the silent device for tests and --mute).
// Clips are loaded once and played on voices; a voice id names one playback and goes stale (reads
// as not playing) once that playback ends, so ids kept across frames are always safe to use.
// Thread safety: main thread only.

#include <filesystem>
#include <optional>

namespace Engine {

/// A loaded clip: an id for Play and its length.
struct AudioClipHandle {
    int id = 0;           // 0 is never a valid clip
    double length = 0.0;  // seconds
};

/// One playback of a clip; 0 is never a valid voice.
using VoiceId = int;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Loads a WAV or OGG file; empty (with a log line) when it is missing or not decodable.
    virtual std::optional<AudioClipHandle> LoadClip(const std::filesystem::path& path) = 0;
    /// Frees a clip, stopping its voices; unknown ids are ignored.
    virtual void UnloadClip(int clipId) = 0;
    /// Starts a clip on a free voice at a volume (0..1); 0 when it cannot play.
    virtual VoiceId Play(int clipId, bool loop, float volume) = 0;
    /// Pauses a voice; stale ids are ignored.
    virtual void Pause(VoiceId voice) = 0;
    /// Resumes a paused voice; stale ids are ignored.
    virtual void Resume(VoiceId voice) = 0;
    /// Stops a voice; its id goes stale.
    virtual void Stop(VoiceId voice) = 0;
    /// Whether the voice is playing or paused (not yet ended or stopped).
    virtual bool IsActive(VoiceId voice) const = 0;
    /// Whether the voice is playing and not paused.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// Whether the voice is paused (by Pause or PauseAll).
    virtual bool IsPaused(VoiceId voice) const = 0;
    /// Sets a voice's volume (0..1, clamped).
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    /// Pauses every voice (the application went to the background).
    virtual void PauseAll() = 0;
    /// Resumes every voice paused by PauseAll (voices paused one by one stay paused).
    virtual void ResumeAll() = 0;
    /// Called once per frame with the game clock's delta; ends voices whose clip ran out.
    virtual void Update(double deltaSeconds) = 0;
};

}  // namespace Engine
