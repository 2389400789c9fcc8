#pragma once
// A small additive synthesiser: sine-based voices with soft envelopes mixed into one clip.
// A looping clip wraps every note's tail round to its start, so the loop joins without a click.
// The mix is scaled to a fixed peak below full scale, so nothing clips.
// Thread safety: build-time tool, single thread.

#include <cstdint>
#include <vector>

namespace SoundSynth {

inline constexpr int kSampleRate = 44100;

enum class Timbre {
    Flute,  // soft sine with a little second and third harmonic, gentle attack
    Bell,   // bright partials that ring out and decay
    Pluck,  // quick attack and decay, for bass and arpeggios
    Pad,    // slow swell with a slight vibrato, for chords under a tune
    Wood,   // a short knock with a falling pitch, for clicks and snaps
};

struct Note {
    double start = 0;      // seconds from the clip's start
    double duration = 0;   // seconds the note is held before it releases
    double frequency = 0;  // Hz
    double amplitude = 1;  // relative loudness before the clip is scaled
    Timbre timbre = Timbre::Flute;
};

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double MidiToHz(int midi);

class Synth {
public:
    /// A clip of this length; loop = the clip is meant to repeat.
    Synth(double seconds, bool loop);

    /// Adds a note to the mix.
    void Add(const Note& note);
    /// Adds notes one after another: each (midi, beats) pair, midi 0 = rest.
    void AddPhrase(double startBeat, double bpm, const std::vector<std::pair<int, double>>& notes,
                   Timbre timbre, double amplitude, double legato = 0.9);
    /// The mix as 16-bit samples whose largest magnitude is peak (0..1) of full scale.
    std::vector<int16_t> Render(double peak = 0.7) const;
    /// Length in seconds.
    double Seconds() const { return static_cast<double>(m_mix.size()) / kSampleRate; }

private:
    void AddSample(long index, double value);

    std::vector<double> m_mix;
    bool m_loop = false;
};

}  // namespace SoundSynth
