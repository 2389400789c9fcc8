#include "engine/media/audio_file_probe.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace Engine {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Walks the RIFF chunks for "fmt " and "data"; the length is the data bytes over the byte rate.
std::optional<double> WavLength(std::span<const std::uint8_t> bytes, std::string* error) {
    std::uint32_t byteRate = 0;
    std::optional<std::uint32_t> dataSize;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::uint32_t size = ReadU32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && pos + 8 + 16 <= bytes.size()) {
            const std::uint16_t channels = ReadU16(chunk + 10);
            byteRate = ReadU32(chunk + 16);
            if (channels == 0) byteRate = 0;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A truncated file plays what it holds.
            dataSize =
                static_cast<std::uint32_t>(std::min<std::size_t>(size, bytes.size() - (pos + 8)));
            break;
        }
        pos += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    if (byteRate == 0 || !dataSize) {
        SetError(error, "WAV file without a usable format or data chunk");
        return std::nullopt;
    }
    return static_cast<double>(*dataSize) / byteRate;
}

std::optional<double> OggLength(std::span<const std::uint8_t> bytes, std::string* error) {
    int vorbisError = 0;
    stb_vorbis* vorbis =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &vorbisError, nullptr);
    if (!vorbis) {
        SetError(error,
                 "OGG file is not decodable Vorbis (error " + std::to_string(vorbisError) + ")");
        return std::nullopt;
    }
    const float seconds = stb_vorbis_stream_length_in_seconds(vorbis);
    stb_vorbis_close(vorbis);
    if (!(seconds > 0.0f)) {
        SetError(error, "OGG file holds no samples");
        return std::nullopt;
    }
    return static_cast<double>(seconds);
}

}  // namespace

std::optional<double> AudioFileProbe::LengthOfBytes(std::span<const std::uint8_t> bytes,
                                                    std::string* error) {
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
        return WavLength(bytes, error);
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0 &&
        bytes.size() < static_cast<std::size_t>(INT32_MAX)) {
        return OggLength(bytes, error);
    }
    SetError(error, "not a WAV or OGG file");
    return std::nullopt;
}

std::optional<double> AudioFileProbe::Length(const std::filesystem::path& path,
                                             std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open audio file " + path.string());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    std::string reason;
    auto length = LengthOfBytes(bytes, &reason);
    if (!length) SetError(error, path.string() + ": " + reason);
    return length;
}

}  // namespace Engine
