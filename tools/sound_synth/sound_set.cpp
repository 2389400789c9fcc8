/*
 * Builds the game's clips from note lists and saves them as WAV files with a JSON manifest. A
 * table of recipes pairs each clip's purpose, name, loop flag and peak with a function that builds
 * its Synth: tunes layer a melody over chords and bass, one-shots are runs, calls or knocks.
 * WriteSoundSet works through the table in order and writes the manifest last, so a clip that
 * cannot be saved ends the run before the manifest is touched.
 */
#include "tools/sound_synth/sound_set.h"

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "tools/sound_synth/synth.h"
#include "tools/sound_synth/wav_file.h"

namespace SoundSynth {
namespace {

using Phrase = std::vector<std::pair<int, double>>;
using Chord = std::vector<int>;

// One held chord per bar of four beats, soft, under the tune.
void AddChords(Synth& synth, double bpm, const std::vector<Chord>& chords, double amplitude) {
    // At 100 bpm a bar lasts 2.4 s: the chord is held 2.04 s and the Pad release adds 0.4 s, so it
    // fades out just as the next chord begins to swell.
    const double bar = 4 * 60.0 / bpm;
    for (std::size_t i = 0; i < chords.size(); ++i) {
        for (int midi : chords[i])
            synth.Add({i * bar, bar * 0.85, MidiToHz(midi), amplitude, Timbre::Pad});
    }
}

// The chord's root on beats one and three of each bar.
void AddBass(Synth& synth, double bpm, const std::vector<Chord>& chords, double amplitude) {
    const double beat = 60.0 / bpm;
    for (std::size_t i = 0; i < chords.size(); ++i) {
        // The first note of the chord is taken as its root, so a chord must not be empty. Twelve
        // semitones down is one octave: 48 becomes 36.
        const double freq = MidiToHz(chords[i].front() - 12);
        synth.Add({(4 * i) * beat, beat * 1.6, freq, amplitude, Timbre::Pluck});
        synth.Add({(4 * i + 2) * beat, beat * 1.6, freq, amplitude * 0.8, Timbre::Pluck});
    }
}

// The number of chords alone sets the length, four beats each, so the melody with its rests should
// add up to the same total: eight chords need 32 beats, which is 19.2 s at 100 bpm. Since the
// Synth loops, notes past the end would wrap round and sound over the opening.
Synth Tune(double bpm, const Phrase& melody, Timbre timbre, const std::vector<Chord>& chords) {
    Synth synth(chords.size() * 4 * 60.0 / bpm, true);
    synth.AddPhrase(0, bpm, melody, timbre, 0.5);
    AddChords(synth, bpm, chords, 0.07);
    AddBass(synth, bpm, chords, 0.28);
    return synth;
}

Synth MenuMusic() {
    const Phrase melody = {{72, 1}, {76, 1}, {79, 1}, {76, 1}, {81, 1}, {79, 1}, {76, 2},
                           {77, 1}, {81, 1}, {84, 1}, {81, 1}, {79, 3}, {0, 1},  {76, 1},
                           {79, 1}, {81, 1}, {79, 1}, {76, 1}, {74, 1}, {72, 2}, {74, 1},
                           {76, 1}, {79, 1}, {76, 1}, {72, 3}, {0, 1}};
    return Tune(100, melody, Timbre::Flute,
                {{48, 52, 55},
                 {45, 48, 52},
                 {41, 45, 48},
                 {43, 47, 50},
                 {48, 52, 55},
                 {45, 48, 52},
                 {43, 47, 50},
                 {48, 52, 55}});
}

Synth IngameTuneOne() {
    const Phrase melody = {{77, .5}, {81, .5}, {84, 1},  {81, 1},  {77, 1}, {79, 1},
                           {82, 1},  {81, 2},  {77, .5}, {79, .5}, {81, 1}, {84, 1},
                           {86, 1},  {84, 3},  {0, 1},   {86, 1},  {84, 1}, {81, 1},
                           {77, 1},  {79, 1},  {81, .5}, {79, .5}, {77, 2}, {74, 1},
                           {77, 1},  {79, 1},  {81, 1},  {77, 3},  {0, 1}};
    return Tune(116, melody, Timbre::Bell,
                {{41, 45, 48},
                 {43, 46, 50},
                 {41, 45, 48},
                 {48, 52, 55},
                 {46, 50, 53},
                 {48, 52, 55},
                 {38, 41, 45},
                 {41, 45, 48}});
}

// The melody adds up to 24 beats to match the six chords, which is 15 s at 96 bpm.
Synth IngameTuneTwo() {
    const Phrase melody = {{79, 1}, {83, 1}, {86, 1}, {83, 1}, {84, 1}, {83, 1}, {81, 2},
                           {79, 1}, {81, 1}, {83, 1}, {86, 1}, {88, 2}, {86, 2}, {84, 1},
                           {83, 1}, {81, 1}, {78, 1}, {79, 3}, {0, 1}};
    return Tune(
        96, melody, Timbre::Pluck,
        {{43, 47, 50}, {48, 52, 55}, {43, 47, 50}, {40, 43, 47}, {38, 42, 45}, {43, 47, 50}});
}

// A quick run of notes that ends on a ringing chord.
Synth Flourish(double seconds, const std::vector<int>& run, double step, Timbre timbre,
               const Chord& chord) {
    Synth synth(seconds, false);
    for (std::size_t i = 0; i < run.size(); ++i)
        synth.Add({i * step, step * 1.5, MidiToHz(run[i]), 0.5, timbre});
    // The chord enters where the next run note would have been, and its hold leaves 0.5 s for the
    // Bell release, so it dies away exactly at the clip's end. Five steps of 0.09 s in a 1.8 s
    // clip give a start at 0.45 s and a hold of 0.85 s. The clip must be longer than the run plus
    // 0.5 s.
    const double at = run.size() * step;
    for (int midi : chord) synth.Add({at, seconds - at - 0.5, MidiToHz(midi), 0.3, Timbre::Bell});
    for (int midi : chord)
        synth.Add({at, seconds - at - 0.5, MidiToHz(midi - 12), 0.12, Timbre::Pad});
    return synth;
}

// A beat is 0.5 s here, so the Pad chord at 0.5 s enters together with the long last note of a
// call whose earlier notes fill one beat, as both calls in the table do.
Synth Fanfare(const Phrase& call, const Chord& chord) {
    Synth synth(2.4, false);
    synth.AddPhrase(0, 120, call, Timbre::Flute, 0.5, 0.85);
    for (int midi : chord) synth.Add({0.5, 1.4, MidiToHz(midi), 0.1, Timbre::Pad});
    synth.Add({1.0, 0.8, MidiToHz(96), 0.15, Timbre::Bell});
    synth.Add({1.12, 0.8, MidiToHz(100), 0.12, Timbre::Bell});
    return synth;
}

// A Wood knock lasts 0.05 s, 0.02 held and 0.03 released, so the clip must run at least that long
// after the last knock to keep its tail.
Synth Click(const std::vector<std::pair<double, double>>& knocks, double seconds) {
    Synth synth(seconds, false);
    for (const auto& [at, freq] : knocks) synth.Add({at, 0.02, freq, 0.6, Timbre::Wood});
    return synth;
}

// The loop flag here only reaches the manifest and ClipInfo. Whether tails wrap is decided by the
// flag that make gives its Synth, so the two must agree.
struct ClipRecipe {
    const char* purpose;
    const char* name;
    bool loop;
    double peak;
    std::function<Synth()> make;
};

std::vector<ClipRecipe> Recipes() {
    return {
        {"mainSound", "menu_music", true, 0.55, MenuMusic},
        {"ingameSound", "ingame_tune_1", true, 0.55, IngameTuneOne},
        {"ingameSound", "ingame_tune_2", true, 0.55, IngameTuneTwo},
        {"hooraySound", "hooray_1", false, 0.7,
         [] {
             return Flourish(1.8, {72, 76, 79, 84, 88}, 0.09, Timbre::Bell, {72, 76, 79});
         }},
        {"hooraySound", "hooray_2", false, 0.7,
         [] {
             return Flourish(1.8, {79, 81, 83, 86, 91}, 0.08, Timbre::Flute, {79, 83, 86});
         }},
        {"hooray2Sound", "success_1", false, 0.7,
         [] {
             return Fanfare({{72, .5}, {72, .25}, {72, .25}, {79, 1.5}}, {60, 64, 67});
         }},
        {"hooray2Sound", "success_2", false, 0.7,
         [] {
             return Fanfare({{76, .5}, {79, .5}, {84, 1.5}}, {60, 64, 67});
         }},
        {"congratulateSound", "new_picture_1", false, 0.7,
         [] {
             return Flourish(1.4, {84, 86, 88, 91, 93, 96}, 0.06, Timbre::Bell, {84, 88});
         }},
        {"congratulateSound", "new_picture_2", false, 0.7,
         [] {
             return Flourish(1.3, {88, 84, 91}, 0.18, Timbre::Pluck, {79, 84, 88});
         }},
        {"cheerSound", "new_frame_1", false, 0.7,
         [] {
             return Flourish(2.5, {79, 84}, 0.14, Timbre::Flute, {72, 76, 79, 84});
         }},
        {"cheerSound", "new_frame_2", false, 0.7,
         [] {
             return Flourish(2.5, {72, 76, 79, 84}, 0.12, Timbre::Bell, {76, 79, 84, 88});
         }},
        {"snapSound", "snap", false, 0.55,
         [] {
             return Click({{0, 520}, {0.012, 1040}}, 0.16);
         }},
        {"touchSound", "touch", false, 0.45,
         [] {
             return Click({{0, 900}}, 0.1);
         }},
        {"touchSound2", "touch_header", false, 0.45,
         [] {
             return Click({{0, 650}, {0.05, 980}}, 0.15);
         }},
    };
}

}  // namespace

std::vector<ClipInfo> WriteSoundSet(const std::filesystem::path& outputRoot) {
    // An output stream does not create folders, so this must come before the first clip is
    // written.
    std::filesystem::create_directories(outputRoot / "sounds");
    std::vector<ClipInfo> clips;
    nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
    for (const ClipRecipe& recipe : Recipes()) {
        const Synth synth = recipe.make();
        ClipInfo clip{recipe.purpose, std::string("sounds/") + recipe.name + ".wav",
                      synth.Seconds(), recipe.loop};
        if (!WriteWav(outputRoot / clip.file, synth.Render(recipe.peak), kSampleRate)) return {};
        // The first use of a purpose creates a null entry that push_back turns into an array, so
        // clips sharing a purpose line up in table order. This has to happen before clip is moved
        // from below.
        manifest[clip.purpose].push_back(
            {{"file", clip.file}, {"length", clip.seconds}, {"loop", clip.loop}});
        clips.push_back(std::move(clip));
    }
    std::ofstream out(outputRoot / kManifestFile, std::ios::binary | std::ios::trunc);
    out << manifest.dump(1) << "\n";
    // Stream errors stick, so this one check also catches a failed open or write.
    if (!out.flush()) return {};
    return clips;
}

}  // namespace SoundSynth
