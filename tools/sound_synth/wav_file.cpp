/*
 * Stores samples as a mono 16-bit WAV and loads such files back. Numbers are written and read byte
 * by byte, low byte first, so the result does not depend on the machine's byte order. The writer
 * emits one fixed 44-byte header and then the samples, while the reader walks the chunks and so
 * also accepts files with extra ones.
 */
#include "tools/sound_synth/wav_file.h"

#include <cstring>
#include <fstream>

namespace SoundSynth {
namespace {

void PutU32(std::ofstream& out, uint32_t value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    out.write(reinterpret_cast<const char*>(bytes), 4);
}

void PutU16(std::ofstream& out, uint16_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8)};
    out.write(reinterpret_cast<const char*>(bytes), 2);
}

uint32_t GetU32(const unsigned char* p) {
    // The top byte is widened to unsigned before the shift, since as an int a value of 128 or more
    // would reach the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t GetU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples,
              int sampleRate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8 plus the
    // data: 88200 data bytes give 88236.
    PutU32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second, at two bytes for each mono sample; the next two fields, bytes per frame
    // and bits per sample, must agree with it.
    PutU32(out, static_cast<uint32_t>(sampleRate * 2));
    PutU16(out, 2);
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, dataBytes);
    for (int16_t sample : samples) PutU16(out, static_cast<uint16_t>(sample));
    return static_cast<bool>(out.flush());
}

std::optional<WavClip> ReadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes and is turned away here too.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    WavClip clip;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = GetU32(&bytes[at + 4]);
        const unsigned char* body = &bytes[at + 8];
        // A chunk that claims more bytes than the file holds rejects the file, which keeps the
        // reads below inside the buffer.
        if (at + 8 + size > bytes.size()) return std::nullopt;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            if (GetU16(body) != 1) return std::nullopt;
            clip.channels = GetU16(body + 2);
            clip.sampleRate = static_cast<int>(GetU32(body + 4));
            clip.bitsPerSample = GetU16(body + 14);
            // Sample data is only accepted after the format is known; a data chunk that comes
            // earlier, or is not 16-bit, is passed over like an unknown chunk.
            haveFormat = true;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && haveFormat &&
                   clip.bitsPerSample == 16) {
            clip.samples.resize(size / 2);
            for (std::size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<int16_t>(GetU16(body + 2 * i));
            return clip;
        }
        // Chunks are padded to an even length that the size field omits: a size of 5 moves on by
        // 14.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace SoundSynth
