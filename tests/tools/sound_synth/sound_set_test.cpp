// The synthesised clips as the game gets them: the purposes and counts the sound component
// needs, 44.1 kHz 16-bit mono, never clipped, loops that join without a jump, one-shots that end
// on silence.

#include "tools/sound_synth/sound_set.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tools/sound_synth/synth.h"
#include "tools/sound_synth/wav_file.h"

namespace SoundSynth {
namespace {

namespace fs = std::filesystem;

// The whole set is rendered once for the suite, because the tests only read the clips and their
// files. The process id in the folder name keeps test processes that run at the same time apart.
class SoundSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A folder left behind under the same process id is cleared first, so that stale clips
        // cannot stand in for missing ones.
        s_root = fs::temp_directory_path() / ("sp_sounds_" + std::to_string(::getpid()));
        fs::remove_all(s_root);
        s_clips = WriteSoundSet(s_root);
    }
    static void TearDownTestSuite() { fs::remove_all(s_root); }

    static inline fs::path s_root;
    static inline std::vector<ClipInfo> s_clips;
};

// Largest jump between neighbouring samples. The subtraction happens in int, so even -32768 to
// 32767, a step of 65535, does not overflow; fewer than two samples give 0.
int MaxStep(const std::vector<int16_t>& samples) {
    int step = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        step = std::max(step, std::abs(samples[i] - samples[i - 1]));
    return step;
}

TEST_F(SoundSetTest, EveryPurposeHasTheClipsTheSoundComponentDraws) {
    std::map<std::string, int> counts;
    for (const ClipInfo& clip : s_clips) ++counts[clip.purpose];
    const std::map<std::string, int> atLeast = {
        {"mainSound", 1},    {"ingameSound", 2},       {"hooraySound", 2},
        {"hooray2Sound", 2}, {"congratulateSound", 2}, {"cheerSound", 2},
        {"snapSound", 1},    {"touchSound", 1},        {"touchSound2", 1}};
    // Indexing the map with an absent purpose adds it with count 0, so a missing purpose fails as
    // "0 is less than the minimum" and the loop goes on to the others.
    for (const auto& [purpose, minimum] : atLeast) EXPECT_GE(counts[purpose], minimum) << purpose;
    EXPECT_EQ(counts["mainSound"], 1);

    std::ifstream in(s_root / kManifestFile);
    const nlohmann::json manifest = nlohmann::json::parse(in);
    for (const auto& [purpose, minimum] : atLeast) {
        // This must stop the test: the manifest is const, and indexing a const JSON object with a
        // missing key is not allowed.
        ASSERT_TRUE(manifest.contains(purpose)) << purpose;
        // The manifest on disk and the returned clip list must agree purpose by purpose.
        EXPECT_EQ(static_cast<int>(manifest[purpose].size()), counts[purpose]);
    }
    EXPECT_TRUE(manifest["mainSound"][0]["loop"].get<bool>());
}

TEST_F(SoundSetTest, Clips_AreCdQualityMonoAndNeverClip) {
    // Without this, an empty set would pass the loop below unchecked.
    ASSERT_FALSE(s_clips.empty());
    for (const ClipInfo& clip : s_clips) {
        const std::optional<WavClip> wav = ReadWav(s_root / clip.file);
        ASSERT_TRUE(wav.has_value()) << clip.file;
        EXPECT_EQ(wav->sampleRate, 44100) << clip.file;
        EXPECT_EQ(wav->channels, 1) << clip.file;
        EXPECT_EQ(wav->bitsPerSample, 16) << clip.file;
        // One millisecond of tolerance is about 44 samples at this rate, which leaves room for
        // rounding the length to whole samples.
        EXPECT_NEAR(wav->samples.size() / 44100.0, clip.seconds, 1e-3) << clip.file;
        int peak = 0;
        for (int16_t sample : wav->samples)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        // The limits work out as 24575 and 13106, so every clip peaks within a band and none
        // stands out from the rest.
        EXPECT_LE(peak, static_cast<int>(0.75 * 32767)) << clip.file << " is too loud";
        EXPECT_GE(peak, static_cast<int>(0.4 * 32767)) << clip.file << " is too quiet";
    }
}

TEST_F(SoundSetTest, Loops_JoinSmoothlyAndOneShotsEndOnSilence) {
    for (const ClipInfo& clip : s_clips) {
        const std::vector<int16_t> samples = ReadWav(s_root / clip.file)->samples;
        if (clip.loop) {
            // The jump from the last sample back to the first is no larger than any step inside.
            EXPECT_LE(std::abs(samples.back() - samples.front()), MaxStep(samples)) << clip.file;
            EXPECT_GT(clip.seconds, 8.0) << clip.file << " is too short to be a tune";
        } else {
            // Exactly zero, since any other final value would drop to silence in one step and be
            // heard as a click.
            EXPECT_EQ(samples.back(), 0) << clip.file;
            EXPECT_LE(clip.seconds, 3.0) << clip.file;
        }
    }
}

TEST(SynthTest, LoopingClip_WrapsANoteTailToTheStart) {
    Synth looped(1.0, true);
    Synth oneShot(1.0, false);
    // 0.9 and 0.3 add up to 1.2, past the end of the one-second clip, so the two synths must treat
    // the last part of the note differently.
    for (Synth* synth : {&looped, &oneShot}) synth->Add({0.9, 0.3, 440.0, 1.0, Timbre::Flute});
    const std::vector<int16_t> wrapped = looped.Render(0.5);
    const std::vector<int16_t> cut = oneShot.Render(0.5);
    // Peak over the half-open range from..to; 4410 samples are the first tenth of a second.
    const auto loudness = [](const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
        int peak = 0;
        for (std::size_t i = from; i < to; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        return peak;
    };
    EXPECT_GT(loudness(wrapped, 0, 4410), 1000);  // the held note continues at the start
    EXPECT_EQ(loudness(cut, 0, 4410), 0);
    // Render scales the loudest sample to the requested level: 0.5 * 32767 is 16383.5, which
    // rounds to 16384.
    EXPECT_EQ(loudness(wrapped, 0, wrapped.size()), static_cast<int>(std::lround(0.5 * 32767)));
}

TEST(WavFileTest, Written_ReadsBackSampleForSample) {
    const fs::path path =
        fs::temp_directory_path() / ("sp_wav_" + std::to_string(::getpid()) + ".wav");
    // Both ends of the 16-bit range and both signs are included, so a slip in sign or byte order
    // shows up. The rate differs from the 44100 of the real clips to prove that it is read from
    // the file.
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
    ASSERT_TRUE(WriteWav(path, samples, 22050));
    const std::optional<WavClip> clip = ReadWav(path);
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->samples, samples);
    // The temporary stream is closed at the end of this statement, so the junk is on disk before
    // the next read. The text has the RIFF and WAVE words but no usable chunks, and the reader
    // must answer with no clip.
    std::ofstream(path, std::ios::trunc) << "RIFF....WAVEjunk";
    EXPECT_FALSE(ReadWav(path).has_value());
    fs::remove(path);
}

}  // namespace
}  // namespace SoundSynth
