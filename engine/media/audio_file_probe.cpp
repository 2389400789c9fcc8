#include "engine/media/audio_file_probe.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/media/error_out.h"

namespace Engine {

namespace {

using Detail::SetError;

std::uint32_t ReadU32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Walks the RIFF chunks for "fmt " and "data"; the length is the data bytes over the byte rate.
// `bytes` may be the first part of a file of `fileSize` bytes: the data chunk needs only its
// header to be in it.
std::optional<double> WavLength(std::span<const std::uint8_t> bytes, std::size_t fileSize,
                                std::string* error) {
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
                static_cast<std::uint32_t>(std::min<std::size_t>(size, fileSize - (pos + 8)));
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

// Bytes read first from a file; a WAV whose chunks before "data" fit in them is measured from them.
constexpr std::uintmax_t kWavHeadBytes = 64 * 1024;

bool IsWav(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

}  // namespace

std::optional<double> AudioFileProbe::LengthOfBytes(std::span<const std::uint8_t> bytes,
                                                    std::string* error) {
    if (IsWav(bytes)) return WavLength(bytes, bytes.size(), error);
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
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (!in || ec) {
        SetError(error, "cannot open audio file " + path.string());
        return std::nullopt;
    }
    // A WAV's length is in its first chunks: music clips are not read whole just to be measured.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(fileSize, kWavHeadBytes)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    std::string reason;
    if (IsWav(bytes) && bytes.size() < fileSize) {
        if (auto length = WavLength(bytes, static_cast<std::size_t>(fileSize), &reason))
            return length;
    }
    if (const std::size_t head = bytes.size(); head < fileSize) {
        bytes.resize(static_cast<std::size_t>(fileSize));
        in.read(reinterpret_cast<char*>(bytes.data() + head),
                static_cast<std::streamsize>(fileSize - head));
        bytes.resize(head + static_cast<std::size_t>(in.gcount()));
    }
    auto length = LengthOfBytes(bytes, &reason);
    if (!length) SetError(error, path.string() + ": " + reason);
    return length;
}

}  // namespace Engine
