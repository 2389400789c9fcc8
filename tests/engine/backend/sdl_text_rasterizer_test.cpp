/*
 * Checks text measuring and drawing with real fonts through SDL_ttf, with no window involved.
 * Measure gives the width, height and line count for a style, and Render resizes the texture it is
 * handed to fit the text, so the two must agree on the layout. Where pixels matter, the tests read
 * the alpha channel, which holds the glyph shapes. The glyph coverage test opens the default fonts
 * directly and needs the compiled text catalogues on disk.
 */
#include "engine/backend/sdl/sdl_text_rasterizer.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log_capture.h"
#include "engine/media/texture.h"

namespace Engine {
namespace {

// Pixels are four bytes with alpha last, so the loop starts at 3 and steps by 4. Each comparison
// adds 0 or 1.
int CoveredPixels(const Texture& texture) {
    int count = 0;
    const auto pixels = texture.Pixels();
    for (std::size_t i = 3; i < pixels.size(); i += 4) count += pixels[i] > 0;
    return count;
}

TEST(SdlTextRasterizer, FindsTheDefaultFont) {
    const auto regular = TextRasterizer::FindDefaultFont();
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->filename(), "Andika-Regular.ttf");
    EXPECT_TRUE(std::filesystem::exists(*regular));
}

// The code points of UTF-8 text (bytes that are no valid sequence are skipped).
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: 110 means two bytes, 1110 three, and what
        // remains is taken as four.
        const int length = byte < 0x80 ? 1 : byte >> 5 == 6 ? 2 : byte >> 4 == 14 ? 3 : 4;
        // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        char32_t point = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            // Each following byte adds six bits. For bytes C3 A9, C3 leaves 3, then (3 << 6) |
            // 0x29 gives 0xE9, the letter é.
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

// The game's texts in all its languages (Vietnamese with its stacked accents among them) are drawn
// with the default font, regular and bold: it must have a glyph for every letter of them.
TEST(SdlTextRasterizer, TheDefaultFontHasEveryLetterOfEveryLanguage) {
    SdlTextRasterizer text;  // starts SDL_ttf
    ASSERT_TRUE(text.IsReady());
    const char* dir = std::getenv("SP_TEST_BINARY_DIR");
    // Without the environment variable the catalogues are looked up below the working directory.
    const std::filesystem::path texts = std::filesystem::path(dir ? dir : ".") / "content" / "text";
    for (const bool bold : {false, true}) {
        const auto file = TextRasterizer::FindDefaultFont(bold);
        ASSERT_TRUE(file);
        // The size does not matter here, since only the presence of glyphs is asked for.
        TTF_Font* font = TTF_OpenFont(file->c_str(), 32);
        ASSERT_NE(font, nullptr) << *file;
        for (const char* language : {"en", "fr", "de", "es", "vi"}) {
            std::ifstream in(texts / (std::string(language) + ".json"), std::ios::binary);
            ASSERT_TRUE(in) << language << ": no compiled catalogue";
            std::stringstream catalogue;
            catalogue << in.rdbuf();
            for (const char32_t point : CodePoints(catalogue.str())) {
                // Control characters such as the line breaks in the JSON need no glyph.
                if (point < 0x20) continue;
                // The 32-bit call takes any code point; the plain TTF_GlyphIsProvided takes only
                // 16 bits.
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(point)))
                    << language << ": U+" << std::hex << static_cast<unsigned>(point) << " in "
                    << file->filename();
            }
        }
        TTF_CloseFont(font);
    }
}

TEST(SdlTextRasterizer, RendersNonEmptyTextAtTheMeasuredSize) {
    SdlTextRasterizer text;
    ASSERT_TRUE(text.IsReady());
    TextStyle style;
    style.pixelSize = 40;
    const auto metrics = text.Measure("Shape Puzzle", style);
    ASSERT_TRUE(metrics);
    EXPECT_GT(metrics->width, 100);
    EXPECT_GE(metrics->height, 40);
    EXPECT_EQ(metrics->lineCount, 1);
    Texture texture(1, 1);
    // Read before rendering, so the later comparison shows that Render marks the texture as
    // changed.
    const auto version = texture.Version();
    ASSERT_TRUE(text.Render("Shape Puzzle", style, texture));
    EXPECT_EQ(texture.Width(), metrics->width);
    EXPECT_EQ(texture.Height(), metrics->height);
    EXPECT_GT(texture.Version(), version);
    EXPECT_GT(CoveredPixels(texture), 200);
    // Glyphs are white; colour comes from the draw command.
    const auto pixels = texture.Pixels();
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // A fully transparent pixel shows no colour, so its RGB bytes are left unchecked.
        if (pixels[i + 3] == 0) continue;
        ASSERT_EQ(pixels[i], 255);
        ASSERT_EQ(pixels[i + 2], 255);
    }
}

TEST(SdlTextRasterizer, BiggerSizeMeasuresBigger) {
    SdlTextRasterizer text;
    TextStyle small, big;
    small.pixelSize = 20;
    big.pixelSize = 60;
    const auto a = text.Measure("abc", small), b = text.Measure("abc", big);
    ASSERT_TRUE(a && b);
    // The size triples from 20 to 60, but only more than double is required, which leaves room for
    // rounding and hinting.
    EXPECT_GT(b->width, a->width * 2);
    EXPECT_GT(b->height, a->height * 2);
}

TEST(SdlTextRasterizer, WrappingMakesMoreLines) {
    SdlTextRasterizer text;
    TextStyle style;
    style.pixelSize = 30;
    const std::string sentence = "The little red fox jumps over the sleepy brown dog";
    const auto oneLine = text.Measure(sentence, style);
    style.wrapWidth = 200;
    const auto wrapped = text.Measure(sentence, style);
    ASSERT_TRUE(oneLine && wrapped);
    EXPECT_EQ(oneLine->lineCount, 1);
    EXPECT_GE(wrapped->lineCount, 3);
    EXPECT_LE(wrapped->width, 200);
    EXPECT_GT(wrapped->height, oneLine->height * 2);
    // Zero turns wrapping off, yet a line break in the text still starts a new line.
    style.wrapWidth = 0;
    const auto explicitBreak = text.Measure("one\ntwo", style);
    ASSERT_TRUE(explicitBreak);
    EXPECT_EQ(explicitBreak->lineCount, 2);
}

TEST(SdlTextRasterizer, AlignmentMovesShortLines) {
    SdlTextRasterizer text;
    TextStyle style;
    style.pixelSize = 30;
    style.wrapWidth = 400;
    // Left edge of the covered pixels in the last (short) line.
    auto leftmostInLastLine = [&](TextAlignment alignment) {
        style.alignment = alignment;
        Texture texture(1, 1);
        EXPECT_TRUE(text.Render("a long first line of words\nhi", style, texture));
        // Columns are scanned from left to right, so the first hit is the leftmost covered pixel.
        for (int x = 0; x < texture.Width(); ++x) {
            // Row 0 is at the top. Two lines take about half the height each, so the bottom
            // quarter lies within the second one.
            for (int y = texture.Height() * 3 / 4; y < texture.Height(); ++y) {
                // Faint antialiased edge pixels do not count as covered.
                if (texture.GetPixel(x, y).a > 0.5f) return x;
            }
        }
        return -1;
    };
    const int left = leftmostInLastLine(TextAlignment::Left);
    const int centre = leftmostInLastLine(TextAlignment::Center);
    const int right = leftmostInLastLine(TextAlignment::Right);
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);
}

TEST(SdlTextRasterizer, UtfEightAndEmptyText) {
    SdlTextRasterizer text;
    TextStyle style;
    const auto accented = text.Measure("Ça été très ñ", style);
    ASSERT_TRUE(accented);
    EXPECT_GT(accented->width, 0);
    Texture texture(5, 5);
    // Empty text is a success that leaves a texture of width 0, unlike a failed render, which
    // keeps the old size.
    EXPECT_TRUE(text.Render("", style, texture));
    EXPECT_EQ(texture.Width(), 0);
    const auto empty = text.Measure("", style);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->lineCount, 0);
}

TEST(SdlTextRasterizer, MissingFontFileIsReportedOnceAndRendersNothing) {
    SdlTextRasterizer text;
    TextStyle style;
    style.font = "/nonexistent/font.ttf";
    LogCapture log;
    EXPECT_FALSE(text.Measure("x", style));
    Texture texture(3, 3);
    EXPECT_FALSE(text.Render("x", style, texture));
    // The failed render leaves the texture as wide as it was.
    EXPECT_EQ(texture.Width(), 3);
    // Both Measure and Render fail on this font, but the second failure adds no further message.
    EXPECT_EQ(log.Count("Font not loaded: /nonexistent/font.ttf"), 1u);
}

}  // namespace
}  // namespace Engine
