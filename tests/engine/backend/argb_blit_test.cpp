#include "engine/backend/software/argb_blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace Engine {
namespace {

// Reference "over" in floating point: s' = s * mod; rgb = s'.rgb a + d (1 - a); A = a + dA (1 - a).
std::uint32_t ReferenceOver(std::uint32_t s, std::uint32_t d, std::uint32_t mod) {
    // Channel i sits at bit 8 * i, so 0 to 2 are blue, green and red and 3 is alpha. The byte is
    // scaled to 0..1.
    auto ch = [](std::uint32_t p, int i) { return ((p >> (8 * i)) & 0xFF) / 255.0; };
    // The modulated alpha is needed first because it weighs both source and destination. With 0x80
    // in both alphas it is 0.502 * 0.502 = 0.252.
    const double a = ch(s, 3) * ch(mod, 3);
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        // The source colour is straight, so it is multiplied by a here. The premultiplied
        // reference further down must not do this a second time.
        const double c = ch(s, i) * ch(mod, i) * a + ch(d, i) * (1 - a);
        out |= static_cast<std::uint32_t>(std::lround(c * 255)) << (8 * i);
    }
    // Over an opaque destination this is a + (1 - a) = 1, so the result stays at 255 whatever the
    // source is.
    const double alpha = a + ch(d, 3) * (1 - a);
    return out | static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24;
}

// Compares channel by channel, because a distance between whole words would mislead: 0x0100 and
// 0x00FF are 1 apart as numbers, but their channels differ by 1 and by 255.
void ExpectPixelNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    for (int i = 0; i < 4; ++i) {
        // The bytes go into signed ints so that a - e can be negative. In unsigned arithmetic a
        // difference of -1 would wrap to a huge value.
        const int a = (actual >> (8 * i)) & 0xFF, e = (expected >> (8 * i)) & 0xFF;
        EXPECT_LE(std::abs(a - e), tolerance)
            << "channel " << i << std::hex << " actual " << actual << " expected " << expected;
    }
}

TEST(ArgbBlit, OverMatchesTheReferenceForAnyPixelsAndModulation) {
    std::mt19937 rng(3);
    // White leaves the source as it is, the second value changes alpha alone, the third colour
    // alone, and the last one both.
    const std::uint32_t mods[] = {ArgbBlit::kWhite, 0x80FFFFFFu, 0xFF336699u, 0x40FF0000u};
    for (std::uint32_t mod : mods) {
        // 7 wide: four pixels take the vector path, three the scalar tail.
        constexpr int w = 7, h = 5;
        std::vector<std::uint32_t> src(w * h), dst(w * h);
        for (auto& p : src) p = rng();
        src[0] &= 0x00FFFFFFu;  // fully transparent
        src[1] |= 0xFF000000u;  // fully opaque
        // The destination is opaque, so a wrong result alpha shows up as anything other than 255.
        for (auto& p : dst) p = rng() | 0xFF000000u;
        // Over blends in place, so the reference needs the destination as it was before the call.
        const auto before = dst;
        // Pitches are counted in pixels, not bytes. Both are w here because the rows are packed
        // without gaps.
        ArgbBlit::Over(src.data(), w, dst.data(), w, w, h, mod, false);
        for (int i = 0; i < w * h; ++i)
            ExpectPixelNear(dst[i], ReferenceOver(src[i], before[i], mod), 1);
    }
}

TEST(ArgbBlit, OpaqueSourceUnderWhiteIsCopiedAndZeroAlphaDrawsNothing) {
    std::vector<std::uint32_t> src(12, 0xFF112233u), dst(12, 0xFF000000u);
    // White modulation and full alpha make a = 1, so nothing of the destination remains. The
    // comparison is exact since no rounding is allowed on a plain copy.
    ArgbBlit::Over(src.data(), 4, dst.data(), 4, 4, 3, ArgbBlit::kWhite, true);
    EXPECT_EQ(dst, src);
    std::vector<std::uint32_t> untouched(12, 0xFF445566u);
    // The source is opaque but the modulation has alpha 0, so a = 0 and each destination pixel
    // must come back bit for bit, not merely within a rounding step.
    ArgbBlit::Over(src.data(), 4, untouched.data(), 4, 4, 3, 0x00FFFFFFu, false);
    EXPECT_EQ(untouched, std::vector<std::uint32_t>(12, 0xFF445566u));
}

TEST(ArgbBlit, PitchesLeaveTheRestOfTheRowsAlone) {
    // The source has 2 pixels a row and the destination 5, so a blit that mixed up the two pitches
    // would hit the wrong columns from the second row on.
    std::vector<std::uint32_t> src(2 * 3, 0xFFFF0000u), dst(5 * 3, 0xFF000000u);
    // Starting one pixel in puts the block in columns 1 and 2. The last pixel written is index 2 *
    // 5 + 2 = 12 of 15, so there are untouched pixels on both sides of it.
    ArgbBlit::Over(src.data(), 2, dst.data() + 1, 5, 2, 3, ArgbBlit::kWhite, false);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(dst[y * 5 + x], (x == 1 || x == 2) ? 0xFFFF0000u : 0xFF000000u) << x << y;
        }
    }
}

TEST(ArgbBlit, TransformedIdentityMappingReproducesTheSource) {
    // A 4x4 source drawn 1:1 at (2, 1) of an 8x6 destination, nearest and bilinear.
    std::vector<std::uint32_t> straight(16), premultiplied(16);
    std::mt19937 rng(5);
    for (auto& p : straight) p = rng() | 0xFF000000u;
    ArgbBlit::Premultiply(straight.data(), premultiplied.data(), 16);
    EXPECT_EQ(premultiplied, straight);  // opaque pixels are their own premultiplied form
    // The region covers the whole source: a pitch of 4 pixels, origin (0, 0) and a size of 4 x 4.
    ArgbBlit::Region region{premultiplied.data(), 4, 0, 0, 4, 4};
    ArgbBlit::Mapping m;
    // Pixels are sampled at their centres. Pixel x = 2 gives alpha = (2.5 - 2) / 4 = 0.125 and u =
    // 0.125 * 4 = 0.5, the centre of texel 0. Each sample falls on a texel centre like this, so
    // bilinear filtering has no neighbour to mix in and must agree with nearest.
    m.alphaX = 0.25f;
    m.alpha0 = -0.5f;  // alpha = (x - 2) / 4
    m.betaY = 0.25f;
    m.beta0 = -0.25f;  // beta = (y - 1) / 4
    m.acrossU = 4;
    m.downV = 4;
    for (bool bilinear : {false, true}) {
        std::vector<std::uint32_t> dst(8 * 6, 0xFF000000u);
        // The whole destination is offered for drawing, so the mapping alone must keep pixels with
        // alpha or beta outside 0..1 untouched.
        ArgbBlit::Transformed(region, m, dst.data(), 8, 0, 0, 8, 6, ArgbBlit::kWhite, bilinear);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
                const std::uint32_t expected =
                    inside ? straight[(y - 1) * 4 + (x - 2)] : 0xFF000000u;
                ExpectPixelNear(dst[y * 8 + x], expected, 1);
            }
        }
    }
}

// Upright scaled blits (the separable path) sample like a plain bilinear filter of the
// premultiplied texels: checked against one in floating point, pixel by pixel, for enlarging,
// shrinking and mirrored mappings, with and without modulation, over a soft-edged source.
TEST(ArgbBlit, ScaledUprightBlitsMixTheFourNearestTexels) {
    constexpr int kSrc = 13;
    std::vector<std::uint32_t> straight(kSrc * kSrc), premultiplied(kSrc * kSrc);
    std::mt19937 rng(9);
    for (auto& p : straight) {
        // About a third of the texels are fully clear, which puts hard alpha steps next to soft
        // ones. Filtering straight instead of premultiplied colours would bleed the hidden colour
        // of clear texels into their neighbours.
        const std::uint32_t alpha = rng() % 3 == 0 ? 0 : rng() & 0xFF;
        p = (rng() & 0x00FFFFFFu) | alpha << 24;
    }
    ArgbBlit::Premultiply(straight.data(), premultiplied.data(), straight.size());
    const ArgbBlit::Region region{premultiplied.data(), kSrc, 0, 0, kSrc, kSrc};
    // The premultiplied texel (x, y), edges clamped, as doubles per channel.
    auto texel = [&](int x, int y, int channel) {
        // Samples near the border reach half a texel outside. In the enlarged case the first pixel
        // has u = 13 * 0.5 / 41 - 0.5 = -0.34, so its left neighbour is texel -1 and the edge
        // texel is used in its place.
        x = std::clamp(x, 0, kSrc - 1);
        y = std::clamp(y, 0, kSrc - 1);
        return static_cast<double>((premultiplied[y * kSrc + x] >> (8 * channel)) & 0xFF);
    };
    const struct {
        const char* name;
        int width, height;  // destination size of the source
        bool mirrored;
        std::uint32_t modulate;
    } cases[] = {
        {"enlarged", 41, 29, false, ArgbBlit::kWhite},
        {"shrunk", 7, 9, false, 0x99FFFFFFu},
        {"mirrored", 30, 30, true, 0xC080FF40u},
        {"one to one", 13, 13, false, 0xFF20A0E0u},
    };
    for (const auto& c : cases) {
        constexpr int kDst = 48;
        const std::uint32_t background = 0xFF336699u;
        std::vector<std::uint32_t> dst(kDst * kDst, background);
        ArgbBlit::Mapping m;  // the source spans (2, 3) .. (2 + width, 3 + height)
        m.alphaX = 1.0f / c.width;
        // The offset makes alpha 0 at x = 2, the left edge of the drawn area, and 1 at x = 2 +
        // width.
        m.alpha0 = -2.0f / c.width;
        m.betaY = 1.0f / c.height;
        m.beta0 = -3.0f / c.height;
        // A mirrored source starts at its right edge and walks left: u = 13 - 13 * alpha, which
        // runs from 13 down to 0.
        m.originU = c.mirrored ? kSrc : 0;
        m.acrossU = c.mirrored ? -kSrc : kSrc;
        m.downV = kSrc;
        ArgbBlit::Transformed(region, m, dst.data(), kDst, 0, 0, kDst, kDst, c.modulate, true);
        for (int y = 0; y < kDst; ++y) {
            for (int x = 0; x < kDst; ++x) {
                // The ranges are half open, as a pixel belongs to the picture when its centre
                // does. The enlarged case covers x 2 to 42 and y 3 to 31, well inside the 48 x 48
                // destination.
                const bool inside = x >= 2 && x < 2 + c.width && y >= 3 && y < 3 + c.height;
                if (!inside) {
                    // Exact equality, because a pixel outside the picture must not be blended at
                    // all, not even with a tiny weight.
                    EXPECT_EQ(dst[y * kDst + x], background) << c.name << " " << x << "," << y;
                    continue;
                }
                // Adding 0.5 takes the pixel centre; subtracting 2 and 3 moves the origin to the
                // corner of the drawn area.
                const double alpha = (x + 0.5 - 2) / c.width, beta = (y + 0.5 - 3) / c.height;
                // Texel centres lie at half coordinates, so subtracting 0.5 makes the whole part
                // name the left or upper texel and the fraction the weight of the next one.
                const double u = m.originU + alpha * m.acrossU - 0.5, v = beta * kSrc - 0.5;
                // floor is needed rather than a plain cast: for u = -0.34 a cast gives 0 and a
                // negative weight, while floor gives -1 and a weight of 0.66.
                const int tx = static_cast<int>(std::floor(u)),
                          ty = static_cast<int>(std::floor(v));
                const double fx = u - tx, fy = v - ty;
                double mixed[4];
                for (int ch = 0; ch < 4; ++ch) {
                    mixed[ch] =
                        (texel(tx, ty, ch) * (1 - fx) + texel(tx + 1, ty, ch) * fx) * (1 - fy) +
                        (texel(tx, ty + 1, ch) * (1 - fx) + texel(tx + 1, ty + 1, ch) * fx) * fy;
                }
                const double ma = (c.modulate >> 24) / 255.0;
                const double a = mixed[3] / 255.0 * ma;
                std::uint32_t expected = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    const double mc = ((c.modulate >> (8 * ch)) & 0xFF) / 255.0;
                    const double d = (background >> (8 * ch)) & 0xFF;
                    // The mixed colour already contains the texel's alpha, so it takes the
                    // modulation's colour and alpha but not a. The destination is still weighed by
                    // 1 - a, with a including the modulation.
                    const double out = mixed[ch] * mc * ma + d * (1 - a);
                    expected |= static_cast<std::uint32_t>(std::lround(out)) << (8 * ch);
                }
                // The background is opaque, so the blended alpha is 1 for any source.
                expected |= 0xFFu << 24;
                // Fixed-point weights (1/256) and truncation: a few levels of 255 at most.
                ExpectPixelNear(dst[y * kDst + x], expected, 4);
            }
        }
    }
}

TEST(ArgbBlit, PremultiplyScalesColourByAlpha) {
    const std::uint32_t straight[] = {0x80FF8040u, 0x00FFFFFFu, 0xFF102030u};
    std::uint32_t out[3];
    ArgbBlit::Premultiply(straight, out, 3);
    // With alpha 0x80 the channels become 255 * 128 / 255 = 128, 128 * 128 / 255 = 64.25 and 64 *
    // 128 / 255 = 32.1. The tolerance of 1 leaves the way of rounding open.
    ExpectPixelNear(out[0], 0x80804020u, 1);
    // Alpha 0 must clear the colour to exactly 0, since leftover colour would be added to the
    // destination by a premultiplied blend.
    EXPECT_EQ(out[1], 0u);
    EXPECT_EQ(out[2], 0xFF102030u);
}

// Makes the blits use one instruction set for the life of the guard.
class IsaGuard {
public:
    // The set in force is read in the initialiser, before the body changes it; the other way round
    // the destructor would restore the wrong one. UseIsa returns the set it really chose, which
    // can differ from the request.
    explicit IsaGuard(ArgbBlit::Isa isa) : m_before(ArgbBlit::ActiveIsa()) {
        m_used = ArgbBlit::UseIsa(isa);
    }
    // Runs on early returns too, so a failed ASSERT does not leave later tests on this guard's
    // set.
    ~IsaGuard() { ArgbBlit::UseIsa(m_before); }
    // A copy would restore the earlier set a second time, possibly in the middle of another
    // guard's life.
    IsaGuard(const IsaGuard&) = delete;
    IsaGuard& operator=(const IsaGuard&) = delete;
    ArgbBlit::Isa Used() const { return m_used; }

private:
    ArgbBlit::Isa m_before, m_used;
};

// The mapping of a source of srcW x srcH texels onto the parallelogram with corner p0 and edges
// `across` (the source's top edge) and `down` (its left edge), in destination pixels.
ArgbBlit::Mapping ParallelogramMapping(float p0x, float p0y, float acrossX, float acrossY,
                                       float downX, float downY, float srcW, float srcH,
                                       bool mirrored) {
    // Inverts the 2 x 2 matrix of the two edges. The determinant is the signed area of the
    // parallelogram, so the edges must not be parallel or the divisions below have a zero divisor.
    // For the upright 81 x 70.5 shape it is 5710.5, and alphaX = 70.5 / 5710.5 = 1 / 81.
    const float det = acrossX * downY - acrossY * downX;
    ArgbBlit::Mapping m;
    m.alphaX = downY / det;
    m.alphaY = -downX / det;
    // Chosen so that alpha is 0 at p0; beta0 does the same for beta.
    m.alpha0 = -(downY * p0x - downX * p0y) / det;
    m.betaX = -acrossY / det;
    m.betaY = acrossX / det;
    m.beta0 = -(acrossX * p0y - acrossY * p0x) / det;
    m.originU = mirrored ? srcW : 0;
    m.acrossU = mirrored ? -srcW : srcW;
    m.downV = srcH;
    return m;
}

// Straight-alpha pixels of random colours, a quarter clear, a quarter opaque, the rest between.
std::vector<std::uint32_t> RandomPixels(std::mt19937& rng, int count) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count));
    for (auto& p : pixels) {
        const std::uint32_t pick = rng() % 4;
        const std::uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : rng() & 0xFF;
        p = (rng() & 0x00FFFFFFu) | alpha << 24;
    }
    return pixels;
}

// Parallelograms a kSrcW x kSrcH source is drawn onto in a 96 x 96 destination.
struct Shape {
    const char* name;
    float p0x, p0y, acrossX, acrossY, downX, downY;
    bool mirrored;
};
constexpr Shape kShapes[] = {
    {"enlarged", 3.3f, 2.7f, 81.0f, 0, 0, 70.5f, false},
    {"shrunk", 10.0f, 11.5f, 23.4f, 0, 0, 17.0f, false},
    {"mirrored", 2.0f, 5.0f, 60.0f, 0, 0, 44.0f, true},
    {"turned 17", 20.0f, 1.0f, 60.0f, 18.3f, -13.1f, 43.0f, false},
    {"turned 130", 70.0f, 60.0f, -38.6f, 46.0f, -37.5f, -31.4f, false},
    {"turned mirrored", 30.0f, 8.0f, 45.0f, 30.0f, -22.0f, 33.0f, true},
    {"sheared", 5.0f, 6.0f, 70.0f, 4.0f, 20.0f, 60.0f, false},
};

// Sampling straight-alpha texels (each premultiplied as it is read) draws the bytes of sampling
// their premultiplied copy, on every instruction set, for every shape, filter and modulation.
TEST(ArgbBlit, SamplingStraightTexelsDrawsThePremultipliedCopysBytes) {
    constexpr int kSrcW = 37, kSrcH = 29, kDst = 96;
    std::mt19937 rng(5);
    const std::vector<std::uint32_t> straight = RandomPixels(rng, kSrcW * kSrcH);
    std::vector<std::uint32_t> premultiplied(straight.size());
    ArgbBlit::Premultiply(straight.data(), premultiplied.data(), straight.size());
    ASSERT_NE(straight, premultiplied);
    std::vector<std::uint32_t> background(kDst * kDst);
    for (auto& p : background) p = rng();
    const ArgbBlit::Region fromCopy{premultiplied.data(), kSrcW, 0, 0, kSrcW, kSrcH};
    ArgbBlit::Region fromStraight{straight.data(), kSrcW, 0, 0, kSrcW, kSrcH};
    fromStraight.straight = true;
    for (ArgbBlit::Isa isa : {ArgbBlit::Isa::Scalar, ArgbBlit::Isa::Sse2, ArgbBlit::Isa::Avx2}) {
        IsaGuard guard(isa);
        if (guard.Used() != isa) continue;  // not on this CPU or build
        for (std::uint32_t mod : {ArgbBlit::kWhite, 0x9CFFFFFFu, 0x7722FF88u}) {
            for (const Shape& shape : kShapes) {
                for (bool bilinear : {true, false}) {
                    const auto m = ParallelogramMapping(shape.p0x, shape.p0y, shape.acrossX,
                                                        shape.acrossY, shape.downX, shape.downY,
                                                        kSrcW, kSrcH, shape.mirrored);
                    auto expected = background, actual = background;
                    ArgbBlit::Transformed(fromCopy, m, expected.data(), kDst, 0, 0, kDst, kDst,
                                          mod, bilinear);
                    ArgbBlit::Transformed(fromStraight, m, actual.data(), kDst, 0, 0, kDst, kDst,
                                          mod, bilinear);
                    EXPECT_EQ(actual, expected)
                        << "instruction set " << static_cast<int>(isa) << ", " << shape.name
                        << (bilinear ? ", bilinear" : ", nearest") << ", modulation " << std::hex
                        << mod;
                }
            }
        }
    }
}

// Each vector kernel (SSE2, AVX2) against the scalar code on random pixels: the straight-alpha
// and premultiplied blends, the filled rectangle and the sampled parallelograms (upright scaled,
// mirrored, turned by several angles, sheared, nearest and bilinear, with every kind of modulation)
// give the same bytes, rows of every length included (vector bodies and scalar tails).
TEST(ArgbBlit, EveryInstructionSetDrawsTheSameBytes) {
    constexpr int kSrcW = 37, kSrcH = 29, kDst = 96;
    std::mt19937 rng(21);
    const std::vector<std::uint32_t> straight = RandomPixels(rng, kSrcW * kSrcH);
    std::vector<std::uint32_t> premultiplied(straight.size());
    ArgbBlit::Premultiply(straight.data(), premultiplied.data(), straight.size());
    std::vector<std::uint32_t> background(kDst * kDst);
    for (auto& p : background) p = rng();
    const ArgbBlit::Region region{premultiplied.data(), kSrcW, 0, 0, kSrcW, kSrcH};
    const std::uint32_t mods[] = {ArgbBlit::kWhite, 0x9CFFFFFFu, 0xFF40C0E0u, 0x7722FF88u};

    const auto& shapes = kShapes;
    // Everything drawn with one instruction set, in order, onto one destination per call.
    auto drawAll = [&](ArgbBlit::Isa isa) {
        IsaGuard guard(isa);
        std::vector<std::vector<std::uint32_t>> pictures;
        for (std::uint32_t mod : mods) {
            for (int w : {1, 3, 4, 7, 8, 15, 16, 37}) {
                auto dst = background;
                ArgbBlit::Over(straight.data(), kSrcW, dst.data() + 1, kDst, w, kSrcH, mod, false);
                pictures.push_back(dst);
                ArgbBlit::OverPremultiplied(premultiplied.data(), kSrcW, dst.data() + 3, kDst, w,
                                            kSrcH, mod, false);
                pictures.push_back(std::move(dst));
            }
            for (const auto& shape : shapes) {
                for (bool bilinear : {true, false}) {
                    auto dst = background;
                    const auto m = ParallelogramMapping(shape.p0x, shape.p0y, shape.acrossX,
                                                        shape.acrossY, shape.downX, shape.downY,
                                                        kSrcW, kSrcH, shape.mirrored);
                    ArgbBlit::Transformed(region, m, dst.data(), kDst, 0, 0, kDst, kDst, mod,
                                          bilinear);
                    pictures.push_back(std::move(dst));
                }
            }
        }
        for (std::uint32_t colour : {0xFF123456u, 0x80FFFFFFu, 0x01000000u, 0xFE9933CCu}) {
            auto dst = background;
            ArgbBlit::Fill(dst.data() + 2, kDst, 45, 30, colour, true);
            pictures.push_back(std::move(dst));
        }
        return pictures;
    };
    const auto scalar = drawAll(ArgbBlit::Isa::Scalar);
    for (std::size_t i = 0; i < scalar.size(); ++i) {
        std::size_t drawn = 0;
        for (std::size_t p = 0; p < background.size(); ++p) drawn += scalar[i][p] != background[p];
        EXPECT_GT(drawn, 20u) << "picture " << i << " drew almost nothing";
    }
    for (ArgbBlit::Isa isa : {ArgbBlit::Isa::Sse2, ArgbBlit::Isa::Avx2}) {
        if (ArgbBlit::UseIsa(isa) != isa) {
            ArgbBlit::UseIsa(ArgbBlit::BestIsa());
            std::printf("This CPU or build has no instruction set %d: not compared\n",
                        static_cast<int>(isa));
            continue;
        }
        ArgbBlit::UseIsa(ArgbBlit::BestIsa());
        const auto vector = drawAll(isa);
        ASSERT_EQ(vector.size(), scalar.size());
        for (std::size_t i = 0; i < scalar.size(); ++i) {
            std::size_t differing = 0;
            for (std::size_t p = 0; p < scalar[i].size(); ++p)
                differing += scalar[i][p] != vector[i][p];
            EXPECT_EQ(differing, 0u)
                << "instruction set " << static_cast<int>(isa) << ", picture " << i;
        }
    }
}

// A premultiplied picture with clear margins and an opaque middle (a disc with a soft rim and a
// few holes), packed without its clear margins and blended with its row spans, gives the bytes
// of the scalar blend of every pixel, on each instruction set, under each kind of modulation,
// for whole and clipped blocks.
TEST(ArgbBlit, BlendingOnlyEachRowsSpanGivesTheSameBytes) {
    constexpr int kW = 45, kH = 41, kDst = 64;
    std::mt19937 rng(8);
    std::vector<std::uint32_t> straight(kW * kH), premultiplied(straight.size());
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Distance from the centre in units of the radius, 19 pixels. Rows 0 and 1 lie 20 and
            // 19 pixels away, so d is at least 1 all along them and they are clear from end to
            // end: rows without a single pixel to pack.
            const float d = std::hypot(x + 0.5f - kW / 2.0f, y + 0.5f - kH / 2.0f) / 19.0f;
            std::uint32_t alpha = d < 0.8f ? 255 : d < 1.0f ? rng() & 0xFF : 0;
            // Holes lie inside a row's span, so they stay in the packed data and must still be
            // blended properly, even when their alpha is 0.
            if (alpha == 255 && rng() % 40 == 0) alpha = rng() & 0xFF;  // holes
            straight[y * kW + x] = (rng() & 0x00FFFFFFu) | alpha << 24;
        }
    }
    ArgbBlit::Premultiply(straight.data(), premultiplied.data(), straight.size());
    std::vector<ArgbBlit::RowSpan> spans(kH);
    const auto packed = ArgbBlit::PackRows(premultiplied.data(), kW, kH, spans.data());
    std::size_t clear = 0;
    // Counts the pixels outside the spans. What remains must be exactly the packed size, so
    // nothing is stored twice or lost.
    for (const auto& span : spans) clear += kW - (span.end - span.first);
    ASSERT_GT(clear, kW * kH / 8u) << "the picture should have clear margins";
    ASSERT_EQ(packed.size(), kW * kH - clear);
    std::vector<std::uint32_t> background(kDst * kDst);
    for (auto& p : background) p = rng();
    const struct {
        // The blocks are the whole picture, an inner part that cuts spans on both sides, and
        // strips at the left and right edges where spans start or end inside the block.
        int x, y, w, h;  // the block of the picture drawn
    } blocks[] = {{0, 0, kW, kH}, {7, 3, 30, 33}, {0, 15, 12, 20}, {33, 0, 12, 41}};
    for (const auto& block : blocks) {
        for (std::uint32_t mod : {ArgbBlit::kWhite, 0x9CFFFFFFu, 0xFF40C0E0u}) {
            const std::uint32_t* src = premultiplied.data() + block.y * kW + block.x;
            auto expected = background;
            {
                // The inner braces end this guard before the loop below sets its own.
                IsaGuard scalar(ArgbBlit::Isa::Scalar);
                // Draws at column 5 of row 2. The largest block then ends at column 50 and row 43,
                // inside the 64 x 64 destination.
                ArgbBlit::OverPremultiplied(src, kW, expected.data() + 2 * kDst + 5, kDst, block.w,
                                            block.h, mod, false);
            }
            ASSERT_NE(expected, background);
            for (ArgbBlit::Isa isa :
                 {ArgbBlit::Isa::Scalar, ArgbBlit::Isa::Sse2, ArgbBlit::Isa::Avx2}) {
                // Where a set is missing, the blit runs with the one UseIsa picked instead, and
                // the bytes still have to match.
                IsaGuard guard(isa);
                auto drawn = background;
                // Packed rows differ in length, so there is no pitch to pass and the source
                // pointer is not moved to the block. The block's place is given by the spans from
                // its first row on and by its first column.
                ArgbBlit::OverPremultiplied(packed.data(), 0, drawn.data() + 2 * kDst + 5, kDst,
                                            block.w, block.h, mod, false, spans.data() + block.y,
                                            block.x);
                EXPECT_EQ(drawn, expected)
                    << "block at " << block.x << ", " << block.y << ", instruction set "
                    << static_cast<int>(isa) << ", modulation " << std::hex << mod;
            }
        }
    }
}

}  // namespace
}  // namespace Engine
