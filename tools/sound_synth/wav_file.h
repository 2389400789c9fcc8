#pragma once
// 16-bit PCM mono WAV files: writing the synthesiser's clips and reading them back.
// Thread safety: build-time tool, single thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace SoundSynth {

struct WavClip {
    int sampleRate = 44100;
    int channels = 1;
    int bitsPerSample = 16;
    std::vector<int16_t> samples;  // interleaved when channels > 1
};

/// Writes a mono 16-bit PCM WAV; false on failure.
bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples,
              int sampleRate);

/// Reads a 16-bit PCM WAV; empty when the file is missing or not such a WAV.
std::optional<WavClip> ReadWav(const std::filesystem::path& path);

}  // namespace SoundSynth
