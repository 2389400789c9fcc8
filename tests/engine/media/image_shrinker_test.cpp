// Pictures made smaller as their rows arrive: area-weighted means taken premultiplied, so
// colours keep their own values beside transparent pixels.
#include "engine/media/image_shrinker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Engine {
namespace {

// A pixel word of the texture's layout (bytes R, G, B, A in memory).
constexpr std::uint32_t Word(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    // Shifts bind tighter than |, so each channel lands in its own byte: Word(255, 0, 0, 128) is
    // 0x800000FF. On a little-endian machine the lowest byte, red, comes first in memory.
    return r | g << 8 | b << 16 | a << 24;
}

std::vector<std::uint32_t> Shrink(const std::vector<std::uint32_t>& source, int srcW, int srcH,
                                  int dstW, int dstH) {
    // The filler is no expected colour, so an output pixel the shrinker leaves unwritten shows up
    // as a mismatch.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(dstW) * dstH, 0xDEADBEEFu);
    ImageShrinker shrinker(srcW, srcH, dstW, dstH, out);
    for (int y = 0; y < srcH; ++y) {
        // Rows go in from top to bottom, each srcW words long. The shrinker writes into out, which
        // has to outlive it.
        shrinker.AddRow(reinterpret_cast<const std::uint8_t*>(source.data() + y * srcW));
    }
    return out;
}

// Worked values: in the halved case red is (0 + 100 + 200 + 100) / 4 = 100. Beside the clear
// pixel, alpha is 255 / 2 = 127.5, rounded to 128, while red stays 255 because the clear pixel has
// no weight. From three pixels to two, each output covers 1.5 sources: (0 + 90 * 0.5) / 1.5 = 30
// and (90 * 0.5 + 180) / 1.5 = 150.
TEST(ImageShrinker, EachOutputPixelIsTheMeanOfTheAreaItCovers) {
    const std::uint32_t red = Word(255, 0, 0, 255), clear = Word(0, 0, 0, 0);
    const std::uint32_t tint = Word(10, 120, 230, 200);
    const struct {
        const char* name;
        int srcW, srcH, dstW, dstH;
        std::vector<std::uint32_t> source, expected;
    } cases[] = {
        {"halved: each 2x2 block averaged", 4, 2, 2, 1,
         {Word(0, 0, 0, 255), Word(100, 20, 0, 255), Word(8, 8, 8, 255), Word(8, 8, 8, 255),
          Word(200, 40, 0, 255), Word(100, 20, 4, 255), Word(8, 8, 8, 255), Word(8, 8, 8, 255)},
         {Word(100, 20, 1, 255), Word(8, 8, 8, 255)}},
        {"beside a clear pixel a colour keeps its value, at half the alpha", 2, 1, 1, 1,
         {red, clear}, {Word(255, 0, 0, 128)}},
        {"a third of a step: the shares of partly covered pixels", 3, 1, 2, 1,
         {Word(0, 0, 0, 255), Word(90, 90, 90, 255), Word(180, 180, 180, 255)},
         {Word(30, 30, 30, 255), Word(150, 150, 150, 255)}},
        {"an even colour stays even at any ratio", 7, 5, 3, 2,
         std::vector<std::uint32_t>(35, tint), std::vector<std::uint32_t>(6, tint)},
        {"the same size copies", 2, 2, 2, 2, {red, clear, tint, red}, {red, clear, tint, red}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shrink(c.source, c.srcW, c.srcH, c.dstW, c.dstH), c.expected) << c.name;
    }
}

// 13 * 0.5 = 6.5 rounds up to 7, and 3 * 0.1 = 0.3 would round to 0 but is held at 1.
TEST(ImageShrinker, ScaledSidesRoundAndNeverVanish) {
    EXPECT_EQ(ImageShrinker::ScaledSide(1920, 2.0f / 3.0f), 1280);
    EXPECT_EQ(ImageShrinker::ScaledSide(13, 0.5f), 7);
    EXPECT_EQ(ImageShrinker::ScaledSide(3, 0.1f), 1);
    EXPECT_EQ(ImageShrinker::ScaledSide(800, 1.0f), 800);
}

}  // namespace
}  // namespace Engine
