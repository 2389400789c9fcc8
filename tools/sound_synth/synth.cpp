/*
 * Mixes notes into a buffer of doubles and turns it into 16-bit samples. Add computes each note
 * sample by sample as amplitude times envelope times waveform, and AddSample either wraps it into
 * the loop or drops what falls outside a one-shot clip. Levels in the mix are only relative until
 * Render scales the whole buffer, so all notes must be added before rendering.
 */
#include "tools/sound_synth/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SoundSynth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Envelope {
    double attack;
    double release;
    double decay;  // exponential decay rate per second while held; 0 = sustained
};

Envelope EnvelopeOf(Timbre timbre) {
    switch (timbre) {
        case Timbre::Flute:
            return {0.025, 0.12, 0.6};
        case Timbre::Bell:
            return {0.004, 0.5, 3.0};
        case Timbre::Pluck:
            return {0.003, 0.15, 6.0};
        case Timbre::Pad:
            return {0.25, 0.4, 0.0};
        case Timbre::Wood:
            return {0.001, 0.03, 40.0};
    }
    return {0.02, 0.1, 0.0};
}

// The decay runs from the note's start and freezes at the end of the hold; the release then falls
// as a square from that level. A Bell held 0.85 s has decayed to about 0.078, and halfway through
// its release a quarter of that is left, about 0.02.
double Level(const Envelope& env, double t, double held) {
    if (t < 0) return 0;
    double level = t < env.attack ? t / env.attack : 1.0;
    level *= std::exp(-env.decay * std::min(t, held));
    if (t > held) {
        const double r = (t - held) / env.release;
        if (r >= 1) return 0;
        level *= (1 - r) * (1 - r);
    }
    return level;
}

// The phase drives the pitch, while t, the time since the note began, fades the upper partials of
// Bell and Pluck faster than the fundamental. The sum may exceed 1 because Render rescales.
double Wave(Timbre timbre, double phase, double t) {
    switch (timbre) {
        case Timbre::Flute:
            return std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.06 * std::sin(3 * phase);
        case Timbre::Bell:
            return std::sin(phase) + 0.35 * std::exp(-6 * t) * std::sin(2.0 * phase) +
                   0.2 * std::exp(-9 * t) * std::sin(3.01 * phase);
        case Timbre::Pluck:
            return std::sin(phase) + 0.3 * std::exp(-10 * t) * std::sin(2 * phase);
        case Timbre::Pad:
            return std::sin(phase) + 0.25 * std::sin(2 * phase + 0.4);
        case Timbre::Wood:
            return std::sin(phase);
    }
    return std::sin(phase);
}

}  // namespace

double MidiToHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// At least one sample is kept even for a zero length, so the modulo in AddSample never divides by
// zero.
Synth::Synth(double seconds, bool loop)
    : m_mix(static_cast<std::size_t>(std::max(1.0, std::round(seconds * kSampleRate))), 0.0),
      m_loop(loop) {}

void Synth::AddSample(long index, double value) {
    const long size = static_cast<long>(m_mix.size());
    if (m_loop) {
        // The remainder of a negative index is negative in C++, hence the added size and second
        // modulo: with size 100, -1 lands on 99 and 105 on 5.
        m_mix[static_cast<std::size_t>(((index % size) + size) % size)] += value;
    } else if (index >= 0 && index < size) {
        m_mix[static_cast<std::size_t>(index)] += value;
    }
}

void Synth::Add(const Note& note) {
    const Envelope env = EnvelopeOf(note.timbre);
    const double total = note.duration + env.release;
    const long first = std::lround(note.start * kSampleRate);
    const long count = std::lround(total * kSampleRate);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double frequency = note.frequency;
        if (note.timbre == Timbre::Wood) frequency *= 1.0 + 0.6 * std::exp(-t * 60);
        if (note.timbre == Timbre::Pad) frequency *= 1.0 + 0.003 * std::sin(kTwoPi * 5.0 * t);
        // Phase is summed step by step because Wood and Pad change frequency during the note;
        // computing it as frequency times t would bend the pitch wrongly.
        phase += kTwoPi * frequency / kSampleRate;
        AddSample(first + i,
                  note.amplitude * Level(env, t, note.duration) * Wave(note.timbre, phase, t));
    }
}

void Synth::AddPhrase(double startBeat, double bpm,
                      const std::vector<std::pair<int, double>>& notes, Timbre timbre,
                      double amplitude, double legato) {
    const double beat = 60.0 / bpm;
    double at = startBeat;
    for (const auto& [midi, beats] : notes) {
        // A rest only moves the position on. At 100 bpm a one-beat note with legato 0.9 is held
        // 0.54 s of its 0.6 s, and its release fills or overruns the rest.
        if (midi > 0) Add({at * beat, beats * beat * legato, MidiToHz(midi), amplitude, timbre});
        at += beats;
    }
}

std::vector<int16_t> Synth::Render(double peak) const {
    double largest = 0;
    for (double value : m_mix) largest = std::max(largest, std::abs(value));
    std::vector<int16_t> samples(m_mix.size(), 0);
    // A silent mix has no peak to scale by and would divide by zero.
    if (largest <= 0) return samples;
    // Clamping peak to 1 keeps every scaled value within int16_t. A peak of 0.55 puts the largest
    // sample at 18022.
    const double scale = std::clamp(peak, 0.0, 1.0) * 32767.0 / largest;
    for (std::size_t i = 0; i < m_mix.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(m_mix[i] * scale));
    if (!m_loop) {
        // A one-shot clip ends on silence even if a tail was cut by the clip's length.
        const std::size_t fade = std::min<std::size_t>(samples.size(), kSampleRate / 100);
        // Counts back from the last sample, which becomes 0, over 441 samples or 10 ms. Loops skip
        // this, as a fade would leave a dip at the join.
        for (std::size_t i = 0; i < fade; ++i) {
            auto& sample = samples[samples.size() - 1 - i];
            sample = static_cast<int16_t>(std::lround(sample * static_cast<double>(i) / fade));
        }
    }
    return samples;
}

}  // namespace SoundSynth
