#include "engine/media/audio_file_probe.h"

#include <gtest/gtest.h>

#include "tests/engine/media/test_files.h"
#include "tests/engine/media/test_ogg_writer.h"

namespace Engine {
namespace {

TEST(AudioFileProbe, WavLengthIsDataOverByteRate) {
    for (double seconds : {0.1, 1.0, 2.5}) {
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
    wav.resize(44 + 8000);  // half of the samples
    const auto length = AudioFileProbe::LengthOfBytes(wav);
    ASSERT_TRUE(length);
    EXPECT_NEAR(*length, 0.5, 1e-3);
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
