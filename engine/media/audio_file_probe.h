#pragma once
// Reads how long a WAV or OGG Vorbis file plays, without an audio device (the silent device and
// clip loading use it). Thread safety: pure; any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace Engine {

class AudioFileProbe {
public:
    /// Length in seconds of a WAV (PCM or float) or OGG Vorbis file; empty with *error when the
    /// file is missing or not a playable clip.
    static std::optional<double> Length(const std::filesystem::path& path,
                                        std::string* error = nullptr);
    /// Length in seconds of WAV or OGG bytes held in memory.
    static std::optional<double> LengthOfBytes(std::span<const std::uint8_t> bytes,
                                               std::string* error = nullptr);
};

}  // namespace Engine
