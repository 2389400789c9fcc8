#pragma once
// SoundManager: plays the menu music, the in-game tunes, the cheers and the click and snap
// effects on request (PlaySFX). Several requests draw one source at random from a list. Sound
// is muted by hiding this component's object: the sources are its children, so they fall
// silent, the background music pauses, and the current background music starts again when the
// object is shown. The names of pictures, topics and modes are spoken through a voice source of
// its own (SpeakName), silent with the rest. The music (menu music and in-game tunes) and the
// effects (everything else, the spoken names included) play at the volumes of the grown-ups'
// corner, applied on creation and whenever they change.
// Thread safety: main thread only.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/media/audio_source.h"
#include "game/manager/sfx_type.h"
#include "game/manager/spoken_names.h"

struct CornerSettings;

/// The sound sources of a SoundManager, set by the scene.
struct SoundSources {
    Engine::AudioSource* mainSound = nullptr;             // the menu music
    std::vector<Engine::AudioSource*> ingameSound;        // in-game tunes, one per puzzle
    std::vector<Engine::AudioSource*> hooraySound;        // cheers for a completed picture
    std::vector<Engine::AudioSource*> hooray2Sound;       // cheers of Success
    std::vector<Engine::AudioSource*> congratulateSound;  // sounds of OpenNewPicture
    std::vector<Engine::AudioSource*> cheerSound;         // cheers for an unlocked frame
    Engine::AudioSource* snapSound = nullptr;             // a piece snaps into place
    Engine::AudioSource* touchSound = nullptr;            // button click
    Engine::AudioSource* touchSound2 = nullptr;           // header button click
    Engine::AudioSource* voiceSound = nullptr;            // spoken names
};

class SoundManager : public Engine::NeverCloned<SoundManager> {
public:
    using Source = Engine::ObjectRef<Engine::AudioSource>;

    /// The sources are scene data; every list should hold at least one source (a request on an
    /// empty list plays nothing; OpenNewFrame without cheers resumes the menu music at once).
    explicit SoundManager(const SoundSources& sources = {});

    /// The first SoundManager created (absent once it is destroyed).
    static SoundManager* Instance() { return s_instance.Get(); }

    /// Carries out a sound request; values outside the enumeration do nothing.
    void PlaySFX(SFXType sFX);
    /// Says a name (a picture's or topic's sprite name, or a mode key, see SpokenNames) unless
    /// it is being said already; a name without a clip says nothing.
    void SpeakName(const std::string& key);
    /// The spoken names (their language).
    SpokenNames& Names() { return m_names; }
    /// Sets the music sources to the corner's music volume and the others to its effects volume.
    void ApplyVolumes(const CornerSettings& corner);

    /// The current background music (the menu music or the drawn in-game tune), or null.
    Engine::AudioSource* BgSound() const { return _bgSound.Get(); }
    /// Clip length in seconds computed by the last Success or OpenNewFrame.
    float TimePlay() const { return timePlay; }
    /// Index last drawn from the in-game tunes.
    int RdIngame() const { return rdIngame; }
    /// Index last drawn from the cheers of Win.
    int RdHooray() const { return rdHooray; }
    /// Index last drawn from the cheers of Success.
    int RdHooray2() const { return rdHooray2; }
    /// Index last drawn from the sounds of OpenNewPicture.
    int RdCongra() const { return rdCongra; }
    /// Index last drawn from the cheers of OpenNewFrame.
    int RdCheer() const { return rdCheer; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline Engine::ObjectRef<SoundManager> s_instance;

    static std::vector<Source> Refs(const std::vector<Engine::AudioSource*>& sources);
    static Engine::AudioSource* At(const std::vector<Source>& list, int index);
    static Engine::AudioSource* Draw(const std::vector<Source>& list, int& index);
    static void PlayUnlessPlaying(Engine::AudioSource* source);
    static void Restart(Engine::AudioSource* source);
    static void StopSource(Engine::AudioSource* source);

    void PlayMain();
    void PlayIngame();
    void PlayWin();
    void PlaySuccess();
    void PlayOpenNewPicture();
    void PlayOpenNewFrame();
    Engine::Routine StartMainAfter(float seconds);

    Source mainSound;
    std::vector<Source> ingameSound;
    std::vector<Source> hooraySound;
    std::vector<Source> hooray2Sound;
    std::vector<Source> congratulateSound;
    std::vector<Source> cheerSound;
    Source snapSound;
    Source touchSound;
    Source touchSound2;
    Source voiceSound;
    SpokenNames m_names;
    int rdIngame = 0;
    int rdHooray = 0;
    int rdHooray2 = 0;
    int rdCongra = 0;
    int rdCheer = 0;
    float timePlay = 0.0f;
    Source _bgSound;
};
