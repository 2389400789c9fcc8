#pragma once
// An audio device that makes no sound but keeps every state a real one has. Clips "play" for
// their real length on the clock fed to Update (the game clock), so IsPlaying turns false after
// a clip's length; looping voices play until stopped. Used by tests, headless runs and --mute.
// It also keeps a record of what it was asked to sound, per clip name, so a headless run can
// show which sounds a player would have heard (and that none were, with the sound off).
// Thread safety: main thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/media/audio_device.h"

namespace Engine {

/// What the device was asked to sound of one clip name.
struct ClipSoundings {
    std::string clip;  // the clip's name (a file's base name)
    int starts = 0;    // times a voice of it began to sound: Play, or a paused voice resumed
    int audible = 0;   // its voices sounding now (playing and not paused)
};

class SilentAudioDevice final : public AudioDevice {
public:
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

    /// Adds a clip of a given length without a file (tests and generated sounds); `name` is
    /// what the record of soundings calls it ("clip N" when empty).
    AudioClipHandle AddClip(double lengthSeconds, std::string name = {});
    /// Every clip name that has sounded or sounds now, sorted by name. Unloading a clip keeps
    /// its starts.
    std::vector<ClipSoundings> Soundings() const;
    /// Seconds a voice has played (0 for stale ids).
    double Position(VoiceId voice) const;
    /// A voice's volume (0 for stale ids).
    float Volume(VoiceId voice) const;
    /// Number of voices playing or paused.
    int ActiveVoiceCount() const { return static_cast<int>(m_voices.size()); }

private:
    struct Voice {
        int clipId = 0;
        double position = 0.0;
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;     // paused by Pause
        bool allPaused = false;  // paused by PauseAll
    };

    struct Clip {
        double length = 0.0;
        std::string name;
    };

    const Voice* Find(VoiceId voice) const;
    Voice* Find(VoiceId voice);
    static bool Audible(const Voice& voice) { return !voice.paused && !voice.allPaused; }
    void CountStart(int clipId);

    std::map<int, Clip> m_clips;          // id -> clip
    std::map<std::string, int> m_starts;  // clip name -> starts
    std::map<VoiceId, Voice> m_voices;
    int m_nextClip = 1;
    VoiceId m_nextVoice = 1;
    bool m_allPaused = false;
};

}  // namespace Engine
