/*
 * Checks the playing time worked out for WAV and Ogg Vorbis data, given as bytes in memory or as a
 * file on disk. The audio is generated with a known duration, sometimes cut short or given an
 * extra chunk, and the result is compared within a small tolerance. A failure comes back as an
 * empty result with an error text.
 */
#include "engine/media/audio_file_probe.h"

#include <gtest/gtest.h>

#include "tests/engine/media/test_files.h"
#include "tests/engine/media/test_ogg_writer.h"

namespace Engine {
namespace {

TEST(AudioFileProbe, WavLengthIsDataOverByteRate) {
    for (double seconds : {0.1, 1.0, 2.5}) {
        // At 8000 Hz the 16-bit mono data runs at 16000 bytes per second, so 0.1 s is 1600 bytes
        // and 1600 / 16000 gives 0.1 back.
        const auto length = AudioFileProbe::LengthOfBytes(Testing::SineWav(seconds, 8000));
        ASSERT_TRUE(length) << seconds;
        EXPECT_NEAR(*length, seconds, 1e-3);
    }
}

TEST(AudioFileProbe, OggVorbisLengthIsItsSampleCountOverRate) {
    for (double seconds : {0.5, 1.5}) {
        const auto ogg = Testing::SineOgg(seconds);
        ASSERT_FALSE(ogg.empty());
        std::string error;
        const auto length = AudioFileProbe::LengthOfBytes(ogg, &error);
        ASSERT_TRUE(length) << error;
        EXPECT_NEAR(*length, seconds, 0.01);
    }
}

TEST(AudioFileProbe, TruncatedWavCountsWhatItHolds) {
    auto wav = Testing::SineWav(1.0, 8000);
    // The header still declares 16000 sample bytes, but only 8000 follow its 44 bytes, and 8000 /
    // 16000 is 0.5 s.
    wav.resize(44 + 8000);  // half of the samples
    const auto length = AudioFileProbe::LengthOfBytes(wav);
    ASSERT_TRUE(length);
    EXPECT_NEAR(*length, 0.5, 1e-3);
}

// Files are measured from their first bytes where that is enough; the answer is the same.
TEST(AudioFileProbe, FilesOfAnySizeMeasureAsTheirBytes) {
    Testing::TempFolder dir;
    auto truncated = Testing::SineWav(4.0, 22050);
    truncated.resize(truncated.size() / 2);
    // A long chunk before the samples: the data chunk lies past the first bytes read.
    auto listed = Testing::SineWav(1.0, 22050);
    // The size field is little-endian and counts the payload alone, so the resize below adds 8
    // bytes for the tag and the size itself.
    std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 0x00, 0x20, 0x01, 0x00};  // 73728 bytes
    list.resize(8 + 0x12000, 'x');
    // Offset 36 is the end of the 12-byte RIFF header and the 24-byte fmt chunk, which puts the
    // new chunk right before the data chunk.
    listed.insert(listed.begin() + 36, list.begin(), list.end());
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        double seconds;
    } cases[] = {
        {"short.wav", Testing::SineWav(0.1, 8000), 0.1},
        {"music.wav", Testing::SineWav(4.0, 22050), 4.0},
        {"truncated.wav", truncated, 2.0},
        {"listed.wav", listed, 1.0},
        {"music.ogg", Testing::SineOgg(1.5), 1.5},
    };
    for (const auto& c : cases) {
        Testing::WriteBytes(dir / c.name, c.bytes);
        std::string error;
        const auto length = AudioFileProbe::Length(dir / c.name, &error);
        ASSERT_TRUE(length) << c.name << ": " << error;
        EXPECT_NEAR(*length, c.seconds, 0.01) << c.name;
    }
    std::string error;
    EXPECT_FALSE(AudioFileProbe::Length(dir / "missing.wav", &error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
}

TEST(AudioFileProbe, NonAudioBytesAreErrors) {
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        Testing::RandomBytes(64),
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},  // no chunks
        {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8, 9},       // not Vorbis
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_FALSE(AudioFileProbe::LengthOfBytes(bytes, &error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace Engine
