#include "engine/media/image.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/engine/media/test_files.h"

namespace Engine {
namespace {

Image Checker(int w, int h) {
    Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixels lie row by row, four bytes each: in a 7 by 5 image, (3, 2) starts at byte (2
            // * 7 + 3) * 4 = 68 and holds 90, 80, 255, 195.
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 30);
            p[1] = static_cast<std::uint8_t>(y * 40);
            p[2] = (x + y) % 2 ? 255 : 0;
            // Alpha drops by 20 per column, so a codec that discarded alpha or multiplied it into
            // the colours would fail the exact comparison.
            p[3] = static_cast<std::uint8_t>(255 - x * 20);
        }
    }
    return image;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
    const Image original = Checker(7, 5);
    const auto png = ImageCodec::EncodePng(original);
    ASSERT_FALSE(png.empty());
    std::string error;
    const auto decoded = ImageCodec::Decode(png, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 7);
    EXPECT_EQ(decoded->height, 5);
    EXPECT_EQ(decoded->pixels, original.pixels);
}

TEST(ImageCodec, SavePngThenLoadFileRoundTrips) {
    Testing::TempFolder dir;
    const Image original = Checker(4, 3);
    std::string error;
    ASSERT_TRUE(ImageCodec::SavePng(original, dir / "a.png", &error)) << error;
    // A successful save must not leave a temporary file beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png.tmp"));
    const auto loaded = ImageCodec::LoadFile(dir / "a.png", &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->pixels, original.pixels);
    // This is the last pixel of the 4 by 3 image, so it also checks the row and column arithmetic
    // at the far corner.
    EXPECT_EQ(loaded->GetPixel(3, 2), original.GetPixel(3, 2));
}

TEST(ImageCodec, BadBytesAreAnErrorValue) {
    const auto png = ImageCodec::EncodePng(Checker(8, 8));
    // Each case has to fail by returning an error. The 20-byte cut ends inside the first PNG
    // chunk, just after the width.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        Testing::RandomBytes(500),
        std::vector<std::uint8_t>(png.begin(), png.begin() + 20),  // header only
        {0x89, 'P', 'N', 'G'},
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_FALSE(ImageCodec::Decode(bytes, &error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

// Bytes that the decoder library reads as a picture but that are no PNG or JPEG, or hold no
// pixels, or declare more pixels than any picture the game draws, or would make the decoder write
// past its tables (the image fuzz harness found all but the large PNG: an 18-byte TGA header of
// 63991 x 8203 pixels, which cost 3.5 GB to decode, a 4-byte PNM header of no size, which
// decoded to an empty picture, and the JPEG).
TEST(ImageCodec, OnlyPngAndJpegWithinThePixelCapDecode) {
    const char* source = std::getenv("SP_TEST_SOURCE_DIR");
    const auto corpus =
        std::filesystem::path(source ? source : ".") / "tests/fuzz/corpus/image_header";
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"huge_tga_header_oom", "not a PNG or JPEG image"},
        {"pnm_zero_size", "not a PNG or JPEG image"},
        {"png_5000x5000_over_the_pixel_cap.png", "image too large: 5000x5000"},
        // 464 bytes whose picture-data chunk declares 2 GiB (found by the fuzz harness: the
        // decoder grew its buffer to that before reading).
        {"png_idat_longer_than_the_file_oom.png", "a chunk longer than the bytes that follow"},
        // Its Huffman table declares more codes than the decoder's arrays hold (found by the
        // fuzz harness: the decoder wrote past them).
        {"jpeg_huffman_table_over_256_codes.jpg", "a Huffman table of more than 256 codes"},
        // Its scan names a Huffman table that no segment defined (found by the fuzz harness: the
        // decoder read its uninitialised table memory and out of bounds).
        {"jpeg_scan_with_undefined_table.jpg", "a scan without its table"},
        // No quantization table at all: the image library computed with memory it never wrote.
        {"jpeg_without_quantization_table.jpg", "Quantization table 0x00 was not defined"},
    };
    for (const auto& c : cases) {
        std::ifstream in(corpus / c.file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << c.file;
        std::string error;
        EXPECT_FALSE(ImageCodec::Decode(bytes, &error)) << c.file;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(ImageCodec::ReadSize(corpus / "pnm_zero_size", &error));
    EXPECT_NE(error.find("not a PNG or JPEG image"), std::string::npos) << error;
    EXPECT_EQ(ImageCodec::ReadSize(corpus / "png_5000x5000_over_the_pixel_cap.png"),
              (std::pair{5000, 5000}));
    EXPECT_FALSE(ImageCodec::ReadSize(corpus / "jpeg_huffman_table_over_256_codes.jpg"));
    // A progressive JPEG has tables between its scans, and they fit.
    std::ifstream in(corpus / "progressive_3x3.jpg", std::ios::binary);
    const std::vector<std::uint8_t> progressive((std::istreambuf_iterator<char>(in)),
                                                std::istreambuf_iterator<char>());
    const auto decoded = ImageCodec::Decode(progressive, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(ImageCodec::ReadSize(corpus / "progressive_3x3.jpg"), (std::pair{3, 3}));
}

// Every kind of JPEG a creative may come as decodes to its colours: grey, CMYK (stored
// inverted, as Adobe writes it) and progressive.
TEST(ImageCodec, GreyCmykAndProgressiveJpegDecodeToTheirColours) {
    const char* source = std::getenv("SP_TEST_SOURCE_DIR");
    const auto corpus =
        std::filesystem::path(source ? source : ".") / "tests/fuzz/corpus/image_header";
    const struct {
        const char* file;
        Color colour;
    } cases[] = {
        {"grey_8x8.jpg", {120 / 255.0f, 120 / 255.0f, 120 / 255.0f, 1.0f}},
        {"cmyk_8x8.jpg", {200 / 255.0f, 40 / 255.0f, 90 / 255.0f, 1.0f}},
        {"progressive_8x8.jpg", {200 / 255.0f, 40 / 255.0f, 90 / 255.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        std::ifstream in(corpus / c.file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        std::string error;
        const auto image = ImageCodec::Decode(bytes, &error);
        ASSERT_TRUE(image) << c.file << ": " << error;
        EXPECT_EQ(image->width, 8) << c.file;
        EXPECT_EQ(image->height, 8) << c.file;
        const Color got = image->GetPixel(4, 4);
        EXPECT_NEAR(got.r, c.colour.r, 0.03f) << c.file;
        EXPECT_NEAR(got.g, c.colour.g, 0.03f) << c.file;
        EXPECT_NEAR(got.b, c.colour.b, 0.03f) << c.file;
        EXPECT_EQ(got.a, 1.0f) << c.file;
    }
}

TEST(ImageCodec, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(ImageCodec::LoadFile("/nonexistent/x.png", &error));
    EXPECT_NE(error.find("/nonexistent/x.png"), std::string::npos);
}

TEST(ImageCodec, InvalidImageIsNotEncoded) {
    // A 3 by 3 RGBA image needs 36 bytes but has 10, so the encoder must refuse it instead of
    // reading past the end.
    Image bad{3, 3, std::vector<std::uint8_t>(10)};
    EXPECT_TRUE(ImageCodec::EncodePng(bad).empty());
    Testing::TempFolder dir;
    EXPECT_FALSE(ImageCodec::SavePng(bad, dir / "bad.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
}

TEST(ImageCodec, DecodesJpeg) {
    Image solid{16, 16, std::vector<std::uint8_t>(16 * 16 * 4)};
    // One flat colour keeps the compression loss small, so a tolerance of 0.04, about 10 of 255
    // levels, is enough.
    for (std::size_t i = 0; i < solid.pixels.size(); i += 4) {
        solid.pixels[i] = 200;
        solid.pixels[i + 1] = 40;
        solid.pixels[i + 2] = 90;
        solid.pixels[i + 3] = 255;
    }
    std::vector<std::uint8_t> jpeg;
    // The stb writer may deliver its output in several pieces, so each one is appended. The vector
    // travels through the context pointer because only a lambda without captures converts to the
    // plain function pointer stb takes.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data),
                    static_cast<std::uint8_t*>(data) + size);
    };
    ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpeg, 16, 16, 4, solid.pixels.data(), 95));
    std::string error;
    const auto image = ImageCodec::Decode(jpeg, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 16);
    const Color c = image->GetPixel(8, 8);
    EXPECT_NEAR(c.r, 200 / 255.0f, 0.04f);
    EXPECT_NEAR(c.g, 40 / 255.0f, 0.04f);
    EXPECT_NEAR(c.b, 90 / 255.0f, 0.04f);
    // JPEG stores no alpha, so the decoder has to fill in full opacity, which can be compared
    // exactly.
    EXPECT_EQ(c.a, 1.0f);
}

}  // namespace
}  // namespace Engine
