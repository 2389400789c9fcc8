// PNG files of every colour type, depth and interlacing decode straight into the texture with the
// pixels the image codec gives; damaged and oversized files fail with the codec's reasons.
#include "engine/media/texture_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/media/image.h"
#include "engine/media/image_shrinker.h"
#include "engine/media/texture.h"

namespace Engine {
namespace {

// One variant of PNG to write. The name also serves as the file name and as the label in failure
// messages.
struct PngKind {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced = false;
    bool transparentIndex = false;  // palette: index 1 is see-through (tRNS)
};

// Odd sides reach the edge cases: a row of 13 two-bit samples takes 26 bits and ends inside its
// fourth byte, and at half scale neither side divides evenly.
constexpr int kW = 13, kH = 7;

// Writes a kW x kH PNG of that kind with a pattern that uses every channel.
void WritePng(const std::filesystem::path& path, const PngKind& kind) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A fatal assertion returns from the function it stands in, so this function has to return
    // void.
    ASSERT_TRUE(file);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, kW, kH, kind.bitDepth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its transparency have to be set before png_write_info, which writes both
    // ahead of the picture data. The tRNS list may be shorter than the palette: index 0 gets alpha
    // 255, index 1 gets 40, and indices 2 and 3 stay opaque.
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 100, 50}};
        png_set_PLTE(png, info, palette, 4);
        png_byte alpha[2] = {255, 40};
        if (kind.transparentIndex) png_set_tRNS(png, info, alpha, 2, nullptr);
    }
    png_write_info(png, info);
    // PNG stores 16-bit samples with the high byte first, so libpng has to swap them.
    // Transformations like this one are set after the header is written.
    if (kind.bitDepth == 16) png_set_swap(png);  // rows below are little-endian samples
    // A palette image has one channel, its index. For the 2-bit grey kind the buffer is larger
    // than needed: without png_set_packing libpng reads the bytes as already packed, four pixels
    // to each, and takes only the first 4 of the 13. The byte 37, for instance, holds the levels
    // 0, 2, 1, 1.
    const int channels = png_get_channels(png, info);
    const int bytesPerSample = kind.bitDepth == 16 ? 2 : 1;
    std::vector<png_byte> row(static_cast<std::size_t>(kW) * channels * bytesPerSample);
    std::vector<std::vector<png_byte>> rows(kH, row);
    std::vector<png_bytep> pointers;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Palette indices stay within the four entries. Other samples step by a different
                // amount along x, y and channel, so swapped axes or channels change the picture: x
                // = 2, y = 1, c = 0 gives 74 + 71 = 145.
                const int value = kind.colourType == PNG_COLOR_TYPE_PALETTE
                                      ? (x + y) % 4
                                      : (x * 37 + y * 71 + c * 53) % 256;
                const std::size_t at = (static_cast<std::size_t>(x) * channels + c) * bytesPerSample;
                rows[y][at] = static_cast<png_byte>(value);
                // The second byte is the high one and differs from the low one, so a mix-up of
                // byte order shows: the value 145 makes the sample 0x6E91.
                if (bytesPerSample == 2) rows[y][at + 1] = static_cast<png_byte>(255 - value);
            }
        }
        // The pointers stay valid because rows has its full size from the start and never grows.
        pointers.push_back(rows[y].data());
    }
    // All rows are handed over together because libpng goes over the picture several times when it
    // is interlaced.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

class TextureFileTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(m_folder); }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::filesystem::path File(const std::string& name) const { return m_folder / name; }

private:
    // The process id keeps test processes that run at the same time out of each other's folders,
    // which TearDown deletes whole.
    std::filesystem::path m_folder = std::filesystem::temp_directory_path() /
                                     ("sp_texture_file_" + std::to_string(::getpid()));
};

// The codec's decoding of the same file is the reference, so no expected pixels are written out
// here. The comparison is byte for byte, over colour and alpha.
TEST_F(TextureFileTest, EveryKindOfPngGivesTheCodecsPixels) {
    const PngKind kinds[] = {
        {"rgba8", PNG_COLOR_TYPE_RGBA, 8},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8},
        {"grey8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey2", PNG_COLOR_TYPE_GRAY, 2},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette-with-alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16},
        {"rgb8-interlaced", PNG_COLOR_TYPE_RGB, 8, true},
    };
    for (const PngKind& kind : kinds) {
        const auto path = File(std::string(kind.name) + ".png");
        WritePng(path, kind);
        std::string error;
        const auto expected = ImageCodec::LoadFile(path, &error);
        ASSERT_TRUE(expected) << kind.name << ": " << error;
        const auto texture = TextureFile::Load(path, &error);
        ASSERT_TRUE(texture) << kind.name << ": " << error;
        EXPECT_EQ(texture->Width(), kW) << kind.name;
        EXPECT_EQ(texture->Height(), kH) << kind.name;
        const auto pixels = texture->Pixels();
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.end()), expected->pixels)
            << kind.name;
    }
}

// Read at a scale, a file's rows are shrunk as they arrive (an interlaced one once it is whole):
// the texture is the codec's picture shrunk to the scaled size.
TEST_F(TextureFileTest, AtAScaleEveryKindOfPngGivesTheCodecsPixelsShrunk) {
    const PngKind kinds[] = {
        {"rgba8", PNG_COLOR_TYPE_RGBA, 8},
        {"palette-with-alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"rgb8-interlaced", PNG_COLOR_TYPE_RGB, 8, true},
    };
    constexpr float kScale = 0.5f;
    // 13 * 0.5 = 6.5 and 7 * 0.5 = 3.5 round up, so the result is 7 x 4.
    const int w = ImageShrinker::ScaledSide(kW, kScale), h = ImageShrinker::ScaledSide(kH, kScale);
    // If the scaled side were not smaller, the test would pass without any shrinking.
    ASSERT_LT(w, kW);
    for (const PngKind& kind : kinds) {
        const auto path = File(std::string(kind.name) + ".png");
        WritePng(path, kind);
        std::string error;
        const auto image = ImageCodec::LoadFile(path, &error);
        ASSERT_TRUE(image) << kind.name << ": " << error;
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(w) * h);
        ImageShrinker shrinker(kW, kH, w, h, expected);
        // The codec's rows hold four bytes per pixel, 52 in all. Feeding them to a separate
        // shrinker gives the picture that the loader has to match exactly.
        for (int y = 0; y < kH; ++y) shrinker.AddRow(image->pixels.data() + y * kW * 4);
        const auto texture = TextureFile::Load(path, &error, kScale);
        ASSERT_TRUE(texture) << kind.name << ": " << error;
        EXPECT_EQ(texture->Width(), w) << kind.name;
        EXPECT_EQ(texture->Height(), h) << kind.name;
        const auto words = texture->PixelWords();
        EXPECT_EQ(std::vector<std::uint32_t>(words.begin(), words.end()), expected) << kind.name;
    }
}

TEST_F(TextureFileTest, DamagedMissingAndOversizedFilesFailWithTheirReason) {
    WritePng(File("whole.png"), {"rgb8", PNG_COLOR_TYPE_RGB, 8});
    std::ifstream in(File("whole.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary stream closes at the end of this statement, so the shortened file is complete
    // on disk before it is loaded. Half the bytes keep the PNG signature but lose the end of the
    // file.
    std::ofstream(File("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    // A header of 5000 x 5000 pixels, past the pixel cap: refused before anything is allocated.
    const char* source = std::getenv("SP_TEST_SOURCE_DIR");
    // When SP_TEST_SOURCE_DIR is not set, the path starts at the working directory, which then has
    // to be the source root.
    const auto huge = std::filesystem::path(source ? source : ".") /
                      "tests/fuzz/corpus/image_header/png_5000x5000_over_the_pixel_cap.png";
    const struct {
        std::filesystem::path path;
        const char* error;
    } cases[] = {
        {File("cut.png"), "not a decodable image"},
        {File("missing.png"), "cannot open image file"},
        {huge, "image too large: 5000x5000"},
    };
    for (const auto& c : cases) {
        for (const float scale : {1.0f, 0.5f}) {  // read whole, and shrunk row by row
            // A fresh string for each load, so a reason left by an earlier case cannot satisfy the
            // check.
            std::string error;
            EXPECT_FALSE(TextureFile::Load(c.path, &error, scale)) << c.path << " at " << scale;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
        }
    }
}

}  // namespace
}  // namespace Engine
