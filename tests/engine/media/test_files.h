/*
 * Supplies media tests with input made on the spot: bytes come from a seeded generator or a WAV
 * builder, go to disk through WriteBytes, and land in a folder that cleans up after itself. The
 * generated bytes depend only on the arguments, so a failing test sees the same data when run
 * again. Paths taken from a folder are of no use once it is destroyed.
 */
#pragma once
// Test helpers: a fresh temporary folder per test and small generated media files.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace Engine::Testing {

/// A folder under the system temp dir, removed with everything in it when the object dies.
class TempFolder {
public:
    TempFolder() {
        // The process id and test name keep parallel test processes apart. Outside a running test
        // the info is null and the name ends after the id. Two folders in one test would share a
        // path, and the second would empty the first.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "sp_media_" + std::to_string(getpid()) + "_";
        if (info) name += std::string(info->test_suite_name()) + "_" + info->name();
        m_path = std::filesystem::temp_directory_path() / name;
        // Clears what an earlier run with the same name may have left behind if it ended without
        // its destructor.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        // The overload taking an error code does not report failure by throwing, which matters in
        // a destructor; a failed removal is ignored.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// Writes bytes to a file.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

/// Reads a whole file.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Deterministic pseudo-random bytes.
inline std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

/// A 16-bit mono PCM WAV of a sine tone lasting `seconds`.
inline std::vector<std::uint8_t> SineWav(double seconds, int rate = 22050) {
    // Fractions of a sample are cut off: 0.25 s at 22050 Hz is 5512.5, so 5512 samples are
    // written, slightly under the requested time.
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> out;
    // WAV numbers are stored lowest byte first, so 22050 (0x5622) becomes 22 56 00 00.
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 36 more header bytes, then two per sample.
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second for one 16-bit channel, so 22050 Hz gives 44100.
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double v = std::sin(i * 440.0 * 6.283185307 / rate) * 8000;
        // Going through the signed type first keeps negative samples in two's complement, so -1 is
        // stored as FF FF.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

}  // namespace Engine::Testing
