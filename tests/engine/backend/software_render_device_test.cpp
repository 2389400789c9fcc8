// Draws through the headless backend (the engine's software renderer) and checks pixels.
#include "engine/backend/software/software_render_device.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/media/draw_list.h"
#include "engine/media/texture.h"

namespace Engine {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

class SoftwareRenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        BackendOptions options;
        options.headless = true;
        options.width = kW;
        options.height = kH;
        ASSERT_TRUE(backend.Init(options)) << backend.LastError();
    }

    // Renders one frame of the list over a clear colour and reads it back.
    Image RenderFrame(const DrawList& list, Color clear = Color::Black()) {
        RenderDevice& device = backend.Render();
        device.BeginFrame(clear);
        device.Submit(list);
        device.EndFrame();
        auto image = device.ReadPixels();
        EXPECT_TRUE(image);
        return image ? *image : Image{};
    }

    // The colour at a screen position (origin bottom-left, y up).
    static Color At(const Image& image, int x, int y) { return image.GetPixel(x, kH - 1 - y); }

    HeadlessBackend backend;
};

void ExpectColour(Color actual, Color expected, const char* where) {
    constexpr float tolerance = 3.0f / 255;
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

// A size x size texture in quadrants: top-left red, top-right green, bottom-left blue,
// bottom-right white.
std::shared_ptr<Texture> FourColours(int size = 2) {
    auto t = std::make_shared<Texture>(size, size);
    auto pixels = t->MutablePixels();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool top = y < size / 2, left = x < size / 2;
            const std::uint8_t r = (top && left) || (!top && !left) ? 255 : 0;
            const std::uint8_t g = (top && !left) || (!top && !left) ? 255 : 0;
            const std::uint8_t b = !top ? 255 : 0;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
    t->MarkChanged();
    t->SetFilter(FilterMode::Point);
    return t;
}

// The corners of a square of half size `h` around `c`, rotated by `degrees` counter-clockwise.
std::array<Vector2, 4> RotatedSquare(Vector2 c, float h, float degrees) {
    const float a = degrees * 3.14159265f / 180;
    const Vector2 local[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    std::array<Vector2, 4> out;
    for (int i = 0; i < 4; ++i) {
        out[i] = {c.x + local[i].x * std::cos(a) - local[i].y * std::sin(a),
                  c.y + local[i].x * std::sin(a) + local[i].y * std::cos(a)};
    }
    return out;
}

TEST_F(SoftwareRenderDeviceTest, ReportsItsFixedSize) {
    EXPECT_EQ(backend.Render().ScreenSize(), (PixelSize{kW, kH}));
    EXPECT_FLOAT_EQ(backend.Render().DpiScale(), 1.0f);
}

TEST_F(SoftwareRenderDeviceTest, SolidQuadFillsItsRectWithYUp) {
    DrawList list;
    list.AddSolidRect({10, 5, 20, 10}, Color(1, 0, 0));
    const Image frame = RenderFrame(list);
    ExpectColour(At(frame, 15, 10), Color(1, 0, 0), "inside");
    ExpectColour(At(frame, 10, 5), Color(1, 0, 0), "bottom-left pixel");
    ExpectColour(At(frame, 29, 14), Color(1, 0, 0), "top-right pixel");
    ExpectColour(At(frame, 15, 16), Color::Black(), "above");
    ExpectColour(At(frame, 15, 3), Color::Black(), "below");
    ExpectColour(At(frame, 31, 10), Color::Black(), "right");
}

// The headless device fills the frame's clear and solid rectangles itself; they must be the
// pixels SDL's software renderer fills for the same rectangles: fractional corners, any alpha
// (blended below 255), clip boxes, boxes partly off the frame, drawn over each other.
TEST_F(SoftwareRenderDeviceTest, ClearAndSolidRectsGiveSdlsOwnPixels) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(sdl);
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255)); };
    const Color clear(0.2f, 0.4f, 0.6f, 0.5f);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, byte(clear.r), byte(clear.g), byte(clear.b), byte(clear.a));
    SDL_RenderClear(sdl);
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> at(-8, 60), side(0.3f, 40), unit(0, 1);
    DrawList list;
    for (int i = 0; i < 40; ++i) {
        DrawCommand command;
        command.SetRect({at(rng), at(rng), side(rng), side(rng)});
        command.color = Color(unit(rng), unit(rng), unit(rng), i % 5 == 0 ? 1.0f : unit(rng));
        command.hasClip = i % 4 == 1;
        command.clip = {at(rng), at(rng), side(rng), side(rng)};
        list.Add(command);
        // The same rectangle through SDL: y down, the clip box widened to whole pixels.
        const Rect& r = command.clip;
        const int x0 = static_cast<int>(std::floor(r.x)),
                  x1 = static_cast<int>(std::ceil(r.xMax()));
        const int top = static_cast<int>(std::floor(kH - r.yMax()));
        const int bottom = static_cast<int>(std::ceil(kH - r.y));
        const SDL_Rect clip{x0, top, x1 - x0, bottom - top};
        SDL_RenderSetClipRect(sdl, command.hasClip ? &clip : nullptr);
        const auto& c = command.corners;
        const SDL_FRect box{c[0].x, kH - c[3].y, c[1].x - c[0].x, c[3].y - c[0].y};
        const Color k = command.color;
        SDL_SetRenderDrawBlendMode(sdl,
                                   byte(k.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, byte(k.r), byte(k.g), byte(k.b), byte(k.a));
        SDL_RenderFillRectF(sdl, &box);
    }
    SDL_RenderSetClipRect(sdl, nullptr);
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(kW) * kH * 4);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, expected.data(), kW * 4),
              0);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    const Image frame = RenderFrame(list, clear);
    ASSERT_EQ(frame.pixels.size(), expected.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) differing += frame.pixels[i] != expected[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(SoftwareRenderDeviceTest, TexturedQuadKeepsTheTexturesTopUp) {
    auto texture = FourColours();
    DrawList list;
    list.AddTexturedRect(texture.get(), {16, 8, 32, 32});
    const Image frame = RenderFrame(list);
    ExpectColour(At(frame, 20, 36), Color(1, 0, 0), "top-left");
    ExpectColour(At(frame, 44, 36), Color(0, 1, 0), "top-right");
    ExpectColour(At(frame, 20, 12), Color(0, 0, 1), "bottom-left");
    ExpectColour(At(frame, 44, 12), Color(1, 1, 1), "bottom-right");
}

TEST_F(SoftwareRenderDeviceTest, RotatedTexturedQuadTurnsItsTexels) {
    auto texture = FourColours();
    DrawCommand command;
    command.texture = texture.get();
    command.corners = RotatedSquare({32, 24}, 16, 90);
    DrawList list;
    list.Add(command);
    const Image frame = RenderFrame(list);
    // A quarter turn counter-clockwise: the top-left texel ends at the bottom-left, and so on.
    ExpectColour(At(frame, 24, 16), Color(1, 0, 0), "red at bottom-left");
    ExpectColour(At(frame, 24, 32), Color(0, 1, 0), "green at top-left");
    ExpectColour(At(frame, 40, 32), Color(1, 1, 1), "white at top-right");
    ExpectColour(At(frame, 40, 16), Color(0, 0, 1), "blue at bottom-right");
}

TEST_F(SoftwareRenderDeviceTest, QuadRotated45DegreesLeavesItsBoundingBoxCorners) {
    DrawCommand command;
    command.corners = RotatedSquare({32, 24}, 12, 45);
    command.color = Color(0, 1, 0);
    DrawList list;
    list.Add(command);
    const Image frame = RenderFrame(list);
    ExpectColour(At(frame, 32, 24), Color(0, 1, 0), "centre");
    ExpectColour(At(frame, 32, 38), Color(0, 1, 0), "top vertex area");
    ExpectColour(At(frame, 44, 36), Color::Black(), "corner of the unrotated square");
    ExpectColour(At(frame, 20, 12), Color::Black(), "other corner");
}

TEST_F(SoftwareRenderDeviceTest, TexturedQuadTurnedByAnyAngleKeepsItsTexelsInPlace) {
    auto texture = FourColours();
    DrawCommand command;
    command.texture = texture.get();
    command.corners = RotatedSquare({32, 24}, 16, 30);
    DrawList list;
    list.Add(command);
    const Image frame = RenderFrame(list);
    // Points of each quadrant of the square, turned 30 degrees with it.
    auto at = [&](float lx, float ly) {
        const float a = 30 * 3.14159265f / 180;
        return At(frame, static_cast<int>(32 + lx * std::cos(a) - ly * std::sin(a)),
                  static_cast<int>(24 + lx * std::sin(a) + ly * std::cos(a)));
    };
    ExpectColour(at(-8, 8), Color(1, 0, 0), "red quadrant");
    ExpectColour(at(8, 8), Color(0, 1, 0), "green quadrant");
    ExpectColour(at(-8, -8), Color(0, 0, 1), "blue quadrant");
    ExpectColour(at(8, -8), Color(1, 1, 1), "white quadrant");
    ExpectColour(At(frame, 32 + 15, 24 + 15), Color::Black(), "corner left by the turn");
}

TEST_F(SoftwareRenderDeviceTest, MirroredQuadSwapsTheTexturesSides) {
    // A sprite scaled by -1 horizontally: its corners come right to left.
    auto texture = FourColours();
    DrawCommand command;
    command.texture = texture.get();
    command.corners = {Vector2{48, 8}, Vector2{16, 8}, Vector2{16, 40}, Vector2{48, 40}};
    DrawList list;
    list.Add(command);
    const Image frame = RenderFrame(list);
    ExpectColour(At(frame, 20, 36), Color(0, 1, 0), "green now top-left");
    ExpectColour(At(frame, 44, 36), Color(1, 0, 0), "red now top-right");
    ExpectColour(At(frame, 20, 12), Color(1, 1, 1), "white now bottom-left");
}

TEST_F(SoftwareRenderDeviceTest, ShearedQuadKeepsItsTexelsInPlace) {
    auto texture = FourColours(32);
    DrawCommand command;
    command.texture = texture.get();
    command.corners = {Vector2{10, 10}, Vector2{30, 10}, Vector2{50, 40}, Vector2{30, 40}};
    DrawList list;
    list.Add(command);
    const Image frame = RenderFrame(list);
    ExpectColour(At(frame, 18, 14), Color(0, 0, 1), "bottom-left texel");
    ExpectColour(At(frame, 42, 36), Color(0, 1, 0), "top-right texel");
    ExpectColour(At(frame, 12, 36), Color::Black(), "outside the slant");
}

TEST_F(SoftwareRenderDeviceTest, BilinearScalingBlendsNeighbourTexelsWithoutDarkEdges) {
    // Left texel opaque white, right texel transparent black.
    auto texture =
        Texture::FromPixels(2, 1, std::vector<std::uint8_t>{255, 255, 255, 255, 0, 0, 0, 0});
    DrawList list;
    list.AddTexturedRect(texture.get(), {0, 0, kW, kH});
    const Image frame = RenderFrame(list, Color(1, 1, 1));
    // Over white, a correct blend stays white everywhere; a dark fringe would show grey.
    for (int x : {2, 20, 32, 44, 60}) ExpectColour(At(frame, x, 20), Color(1, 1, 1), "no fringe");
    const Image overBlack = RenderFrame(list);
    EXPECT_GT(At(overBlack, 2, 20).r, 0.95f);
    EXPECT_LT(At(overBlack, 60, 20).r, 0.05f);
    const float middle = At(overBlack, 32, 20).r;
    EXPECT_GT(middle, 0.3f);
    EXPECT_LT(middle, 0.7f);
}

// A sprite at a size new this frame samples its texture directly (the separable upright path);
// once the size has stayed for a few frames (kFramesBeforeCopy) a pre-scaled copy is blitted. The
// copy is sampled by the same code, premultiplied, and blended as the direct path blends; only its
// sample steps come from a mapping worked out apart in floating point, which may move a sample by
// one unit of 1/65536 texel: at most 1 level of 255 on a sprite at whole pixels. Sizes that change
// every frame (a scale tween) make no copies.
TEST_F(SoftwareRenderDeviceTest, ScaledSpriteLooksTheSameBeforeAndAfterItsSizeSettles) {
    auto texture = std::make_shared<Texture>(16, 16);
    auto pixels = texture->MutablePixels();
    for (int i = 0; i < 16 * 16; ++i) {
        pixels[i * 4] = static_cast<std::uint8_t>((i % 16) * 16);
        pixels[i * 4 + 1] = static_cast<std::uint8_t>((i / 16) * 16);
        pixels[i * 4 + 2] = 200;
        pixels[i * 4 + 3] = static_cast<std::uint8_t>(128 + (i % 16) * 8);
    }
    texture->MarkChanged();
    SoftwareRenderDevice* device = &backend.Software();
    auto listAt = [&](float side, bool clipped) {
        DrawList list;
        DrawCommand command;
        command.texture = texture.get();
        command.SetRect({10, 5, side, side});
        command.color = Color(1, 0.9f, 1, 0.8f);
        command.hasClip = clipped;
        command.clip = {14, 9, 30, 25};
        list.Add(command);
        return list;
    };
    auto worstDifference = [](const Image& a, const Image& b) {
        int worst = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) {
            worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
        }
        return worst;
    };
    const Color background(0.2f, 0.2f, 0.2f);
    // A scale tween: a new size every frame, drawn without copies.
    std::vector<Image> tween;
    for (int step = 0; step < 8; ++step) {
        tween.push_back(RenderFrame(listAt(30.0f + 3 * step, step % 2 == 1), background));
        EXPECT_EQ(device->ScaledCopyCount(), 0) << "step " << step;
    }
    // The same sizes once settled: the copy gives the same picture.
    for (int step = 0; step < 8; ++step) {
        const DrawList list = listAt(30.0f + 3 * step, step % 2 == 1);
        for (int frame = 1; frame < ScaledCopies::kFramesBeforeCopy; ++frame) {
            RenderFrame(list, background);
            // The copy of the size before stays for one frame after its last use.
            const int kept = step > 0 && frame == 1 ? 1 : 0;
            EXPECT_EQ(device->ScaledCopyCount(), kept) << "step " << step << " frame " << frame;
        }
        const Image settled = RenderFrame(list, background);
        EXPECT_EQ(device->ScaledCopyCount(), 1) << "step " << step;
        EXPECT_LE(worstDifference(tween[step], settled), 1) << "step " << step;
        ExpectColour(At(settled, 25, 20), At(tween[step], 25, 20), "centre");
    }
}

TEST_F(SoftwareRenderDeviceTest, ColourAndAlphaModulateTheTexture) {
    auto white = Texture::FromPixels(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
    struct Case {
        Color tint;
        Color expected;  // over a black background
    } cases[] = {
        {Color(1, 1, 1, 1), Color(1, 1, 1)},
        {Color(0, 1, 0, 1), Color(0, 1, 0)},
        {Color(1, 0, 0, 0.5f), Color(128 / 255.0f, 0, 0)},
        {Color(1, 1, 1, 0.25f), Color(64 / 255.0f, 64 / 255.0f, 64 / 255.0f)},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.AddTexturedRect(white.get(), {0, 0, kW, kH}, c.tint);
        const Image frame = RenderFrame(list);
        ExpectColour(At(frame, 30, 20), c.expected, "modulated");
    }
}

TEST_F(SoftwareRenderDeviceTest, TextureAlphaBlendsOverWhatIsBelow) {
    auto halfRed = Texture::FromPixels(1, 1, std::vector<std::uint8_t>{255, 0, 0, 128});
    DrawList list;
    list.AddSolidRect({0, 0, kW, kH}, Color(0, 0, 1));
    list.AddTexturedRect(halfRed.get(), {0, 0, kW / 2, kH});
    const Image frame = RenderFrame(list);
    ExpectColour(At(frame, 10, 10), Color(128 / 255.0f, 0, 127 / 255.0f), "blend");
    ExpectColour(At(frame, 50, 10), Color(0, 0, 1), "untouched");
}

TEST_F(SoftwareRenderDeviceTest, ClipRectLimitsDrawingInScreenSpace) {
    struct Case {
        Rect clip;
        Vector2 inside, outside;
    } cases[] = {
        {{0, 0, 32, 48}, {10, 24}, {40, 24}},    // left half
        {{0, 0, 64, 10}, {30, 5}, {30, 20}},     // bottom strip (y up)
        {{20, 30, 10, 10}, {25, 35}, {25, 25}},  // small box
    };
    for (const Case& c : cases) {
        DrawCommand command;
        command.SetRect({0, 0, kW, kH});
        command.color = Color(1, 1, 0);
        command.hasClip = true;
        command.clip = c.clip;
        DrawList list;
        list.Add(command);
        const Image frame = RenderFrame(list);
        ExpectColour(At(frame, static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)),
                     Color(1, 1, 0), "inside the clip");
        ExpectColour(At(frame, static_cast<int>(c.outside.x), static_cast<int>(c.outside.y)),
                     Color::Black(), "outside the clip");
    }
}

TEST_F(SoftwareRenderDeviceTest, ClipRectLimitsTexturedQuadsUprightAndTurned) {
    auto texture = Texture::FromPixels(1, 1, std::vector<std::uint8_t>{0, 255, 0, 200});
    for (float degrees : {0.0f, 20.0f}) {
        DrawCommand command;
        command.texture = texture.get();
        command.corners = RotatedSquare({32, 24}, 20, degrees);
        command.hasClip = true;
        command.clip = {0, 0, 32, 48};  // left half only
        DrawList list;
        list.Add(command);
        for (int frame = 0; frame < 2; ++frame) {  // with and without the pre-scaled copy
            const Image image = RenderFrame(list);
            EXPECT_GT(At(image, 26, 24).g, 0.7f) << degrees;
            ExpectColour(At(image, 38, 24), Color::Black(), "right of the clip");
        }
    }
}

TEST_F(SoftwareRenderDeviceTest, EmptyClipDrawsNothingAndLaterQuadsAreUnclipped) {
    DrawCommand clipped;
    clipped.SetRect({0, 0, kW, kH});
    clipped.color = Color(1, 0, 0);
    clipped.hasClip = true;
    clipped.clip = {10, 10, 0, 0};
    DrawList list;
    list.Add(clipped);
    list.AddSolidRect({40, 0, 24, kH}, Color(0, 1, 0));
    const Image frame = RenderFrame(list);
    ExpectColour(At(frame, 5, 5), Color::Black(), "empty clip");
    ExpectColour(At(frame, 50, 40), Color(0, 1, 0), "after the clip");
}

TEST_F(SoftwareRenderDeviceTest, TextureChangesReachTheScreenThroughTheCache) {
    auto texture = Texture::FromPixels(1, 1, std::vector<std::uint8_t>{255, 0, 0, 255});
    DrawList list;
    list.AddTexturedRect(texture.get(), {0, 0, kW, kH});
    list.AddTexturedRect(texture.get(), {0, 0, 8, 8});
    ExpectColour(At(RenderFrame(list), 30, 30), Color(1, 0, 0), "first upload");
    EXPECT_EQ(backend.Render().CachedTextureCount(), 1);
    texture->Fill(Color(0, 0, 1));
    ExpectColour(At(RenderFrame(list), 30, 30), Color(0, 0, 1), "after the change");
    texture->Resize(2, 2);
    texture->Fill(Color(0, 1, 0));
    ExpectColour(At(RenderFrame(list), 30, 30), Color(0, 1, 0), "after a resize");
    EXPECT_EQ(backend.Render().CachedTextureCount(), 1);
    backend.Render().TrimTextureCache(0);
    EXPECT_EQ(backend.Render().CachedTextureCount(), 0);
}

// A video's texture changes every few frames while drawn scaled: each picture is drawn straight
// from the texture (no pre-scaled copy resampled per picture), and shows at once; once it has
// stopped changing for a while, its size gets a copy again.
TEST_F(SoftwareRenderDeviceTest, TextureChangingWhileDrawnScaledGetsNoCopies) {
    auto texture = std::make_shared<Texture>(8, 6);
    texture->Fill(Color(1, 0, 0));
    SoftwareRenderDevice* device = &backend.Software();
    DrawList list;
    list.AddTexturedRect(texture.get(), {4, 4, 40, 30});
    // Each picture stays longer than a size needs for a copy.
    const int framesPerPicture = ScaledCopies::kFramesBeforeCopy + 2;
    const Color pictures[] = {Color(0, 0, 1), Color(0, 1, 0), Color(1, 1, 0), Color(0, 1, 1)};
    for (int frame = 0; frame < framesPerPicture; ++frame) RenderFrame(list);
    for (const Color& picture : pictures) {
        texture->Fill(picture);
        for (int frame = 0; frame < framesPerPicture; ++frame) {
            ExpectColour(At(RenderFrame(list), 20, 20), picture, "the video's picture");
            // The still picture's copy is kept for one frame after its last use.
            if (frame > 0) {
                EXPECT_EQ(device->ScaledCopyCount(), 0);
            }
        }
    }
    const int still =
        ScaledCopies::kFramesChangedTextureGetsNoCopy + ScaledCopies::kFramesBeforeCopy;
    for (int frame = 0; frame < still; ++frame) RenderFrame(list);
    EXPECT_EQ(device->ScaledCopyCount(), 1) << "a texture that stopped changing";
    ExpectColour(At(RenderFrame(list), 20, 20), pictures[3], "from its copy");
}

TEST_F(SoftwareRenderDeviceTest, SpritesAreDrawnFromTheirTexturesAndForgottenWithThem) {
    SoftwareRenderDevice* device = &backend.Software();
    auto upright = FourColours(16), scaled = FourColours(16), turned = FourColours(16);
    DrawList list;
    list.AddTexturedRect(upright.get(), {0, 0, 16, 16});
    list.AddTexturedRect(scaled.get(), {16, 0, 24, 24});
    DrawCommand turn;
    turn.texture = turned.get();
    turn.corners = RotatedSquare({52, 36}, 8, 30);
    list.Add(turn);
    const Image drawn = RenderFrame(list);
    ExpectColour(At(drawn, 12, 4), Color(1, 1, 1), "upright, from the texture's pixels");
    ExpectColour(At(drawn, 18, 20), Color(1, 0, 0), "scaled");
    EXPECT_EQ(device->CachedTextureCount(), 3);
    EXPECT_EQ(upright->GetPixel(15, 15), Color::White()) << "the texture still answers reads";

    // Textures that are gone are forgotten at the end of the next frame.
    turned.reset();
    RenderFrame(DrawList{});
    EXPECT_EQ(device->CachedTextureCount(), 2);
}

// A quad that is no parallelogram (a trapezoid) is drawn as two triangles split along its 1-3
// diagonal, each mapping its own three corners' texels: the whole trapezoid is covered, nothing
// outside it, and each corner shows its own texel, solid or textured.
TEST_F(SoftwareRenderDeviceTest, QuadThatIsNoParallelogramIsDrawnAsTwoTriangles) {
    auto texture = FourColours(32);
    const std::array<Vector2, 4> trapezoid = {Vector2{8, 6}, Vector2{56, 6}, Vector2{44, 42},
                                              Vector2{20, 42}};
    DrawCommand textured;
    textured.texture = texture.get();
    textured.corners = trapezoid;
    DrawCommand solid;
    solid.corners = trapezoid;
    solid.color = Color(1, 1, 0);
    for (const DrawCommand& command : {textured, solid}) {
        DrawList list;
        list.Add(command);
        const Image frame = RenderFrame(list);
        const bool tex = command.texture != nullptr;
        ExpectColour(At(frame, 12, 8), tex ? Color(0, 0, 1) : Color(1, 1, 0), "bottom-left");
        ExpectColour(At(frame, 52, 8), tex ? Color(1, 1, 1) : Color(1, 1, 0), "bottom-right");
        ExpectColour(At(frame, 42, 39), tex ? Color(0, 1, 0) : Color(1, 1, 0), "top-right");
        ExpectColour(At(frame, 22, 39), tex ? Color(1, 0, 0) : Color(1, 1, 0), "top-left");
        // On the seam between the triangles (the 1-3 diagonal passes through (32, 30)).
        const Color seam = At(frame, 32, 30);
        EXPECT_GT(seam.r + seam.g + seam.b, 0.9f) << "the seam is drawn";
        ExpectColour(At(frame, 10, 40), Color::Black(), "left of the slant");
        ExpectColour(At(frame, 54, 40), Color::Black(), "right of the slant");
    }
}

TEST_F(SoftwareRenderDeviceTest, SpriteRegionUvsPickThatPartOfTheTexture) {
    auto texture = FourColours();
    DrawCommand command;
    command.texture = texture.get();
    command.SetRect({0, 0, kW, kH});
    command.SetUvFromPixelRegion({1, 0, 1, 1});  // bottom-right texel, rows counted from below
    DrawList list;
    list.Add(command);
    ExpectColour(At(RenderFrame(list), 30, 30), Color(1, 1, 1), "white texel");
    command.SetUvFromPixelRegion({0, 1, 1, 1});  // top-left
    list.Clear();
    list.Add(command);
    ExpectColour(At(RenderFrame(list), 30, 30), Color(1, 0, 0), "red texel");
}

TEST_F(SoftwareRenderDeviceTest, ScreenshotSavesTheFrameAsPng) {
    DrawList list;
    list.AddSolidRect({0, 0, 10, 10}, Color(0, 1, 0));
    RenderFrame(list, Color(1, 0, 0));
    const auto path = std::filesystem::temp_directory_path() /
                      ("sp_media_screenshot_" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(backend.SaveScreenshot(path, &error)) << error;
    const auto saved = ImageCodec::LoadFile(path, &error);
    std::filesystem::remove(path);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->width, kW);
    ExpectColour(saved->GetPixel(5, kH - 5), Color(0, 1, 0), "quad");
    ExpectColour(saved->GetPixel(40, 5), Color(1, 0, 0), "clear colour");
}

// A round sprite with soft alpha edges and a colour ramp, so every blend path is taken.
std::shared_ptr<Texture> SoftDisc(int size, FilterMode filter) {
    auto t = std::make_shared<Texture>(size, size);
    auto pixels = t->MutablePixels();
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / size);
            p[1] = static_cast<std::uint8_t>(y * 255 / size);
            p[2] = 90;
            p[3] = static_cast<std::uint8_t>(std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f) * 255);
        }
    }
    t->MarkChanged();
    t->SetFilter(filter);
    return t;
}

// Three frames of a busy scene: upright, scaled, turned, clipped and modulated sprites.
std::vector<Image> RenderBusyFrames(int threads) {
    constexpr int kWide = 320, kTall = 240;
    HeadlessBackend backend;
    BackendOptions options;
    options.headless = true;
    options.width = kWide;
    options.height = kTall;
    EXPECT_TRUE(backend.Init(options)) << backend.LastError();
    SoftwareRenderDevice* device = &backend.Software();
    device->SetDrawThreads(threads);
    EXPECT_EQ(device->DrawThreads(), threads);
    auto smooth = SoftDisc(96, FilterMode::Bilinear);
    auto sharp = SoftDisc(40, FilterMode::Point);
    DrawList list;
    list.AddTexturedRect(smooth.get(), {0, 0, kWide, kTall}, Color(0.3f, 0.5f, 0.7f));
    for (int i = 0; i < 40; ++i) {
        DrawCommand command;
        command.texture = (i % 3 == 0 ? sharp : smooth).get();
        const Vector2 centre{static_cast<float>((i * 53) % kWide),
                             static_cast<float>((i * 37) % kTall)};
        const float half = 20.0f + (i % 5) * 13.5f;
        if (i % 4 == 1) {
            command.corners = RotatedSquare(centre, half, 11.0f + i * 17);
        } else {
            command.SetRect({centre.x - half, centre.y - half, 2 * half, 2 * half});
        }
        command.color = Color(1, 1 - (i % 3) * 0.2f, 1, i % 6 == 0 ? 0.55f : 1.0f);
        command.hasClip = i % 7 == 3;
        command.clip = {40, 30, 200, 150};
        list.Add(command);
    }
    list.AddTexturedRect(sharp.get(), {100, 60, 40, 40});
    std::vector<Image> frames;
    for (int frame = 0; frame < 3; ++frame) {
        device->BeginFrame(Color(0.1f, 0.2f, 0.1f));
        device->Submit(list);
        device->EndFrame();
        auto image = device->ReadPixels();
        EXPECT_TRUE(image);
        frames.push_back(image ? *image : Image{});
    }
    return frames;
}

TEST(SoftwareRenderDeviceThreads, HelperThreadDrawsTheSamePixelsAsOneThread) {
    const auto one = RenderBusyFrames(1);
    const auto two = RenderBusyFrames(2);
    ASSERT_EQ(one.size(), 3u);
    ASSERT_EQ(two.size(), 3u);
    for (std::size_t f = 0; f < one.size(); ++f) {
        ASSERT_EQ(one[f].pixels.size(), two[f].pixels.size());
        std::size_t differing = 0, drawn = 0;
        const std::uint8_t kClear[3] = {26, 51, 26};  // the clear colour's RGB bytes
        for (std::size_t i = 0; i < one[f].pixels.size(); i += 4) {
            if (!std::equal(&one[f].pixels[i], &one[f].pixels[i] + 4, &two[f].pixels[i])) {
                ++differing;
            }
            if (!std::equal(&one[f].pixels[i], &one[f].pixels[i] + 3, kClear)) ++drawn;
        }
        EXPECT_EQ(differing, 0u) << "frame " << f;
        EXPECT_GT(drawn, one[f].pixels.size() / 8) << "frame " << f << " drew little";
    }
}

// Turned sprites that stay put get copies of what they draw after a few frames; drawn from the
// copies, the frame has the same bytes as drawn directly. A clipped one gets no copy.
TEST_F(SoftwareRenderDeviceTest, TurnedSpriteThatStaysPutLooksTheSameFromItsCopy) {
    SoftwareRenderDevice* device = &backend.Software();
    auto noise = std::make_shared<Texture>(kW, kH);
    std::mt19937 rng(4);
    for (auto& byte : noise->MutablePixels()) byte = static_cast<std::uint8_t>(rng());
    noise->MarkChanged();
    auto smooth = SoftDisc(24, FilterMode::Bilinear);
    auto sharp = SoftDisc(20, FilterMode::Point);
    DrawList list;
    list.AddTexturedRect(noise.get(), {0, 0, kW, kH});
    const struct {
        const Texture* texture;
        Vector2 centre;
        float half, degrees;
        Color colour;
        bool clipped;
    } sprites[] = {
        {smooth.get(), {20, 22}, 13, 33, Color(1, 0.8f, 1, 0.7f), false},
        {smooth.get(), {40, 26}, 15.5f, 120, Color::White(), false},
        {sharp.get(), {50, 14}, 8, 71, Color::White(), false},
        {smooth.get(), {30, 30}, 12, 200, Color::White(), true},
    };
    for (const auto& sprite : sprites) {
        DrawCommand command;
        command.texture = sprite.texture;
        command.corners = RotatedSquare(sprite.centre, sprite.half, sprite.degrees);
        command.color = sprite.colour;
        command.hasClip = sprite.clipped;
        command.clip = {22, 22, 20, 20};
        list.Add(command);
    }
    const Image direct = RenderFrame(list);
    EXPECT_EQ(device->ScaledCopyCount(), 0);
    for (int frame = 1; frame < ScaledCopies::kFramesBeforeCopy; ++frame) RenderFrame(list);
    const Image fromCopies = RenderFrame(list);
    EXPECT_EQ(device->ScaledCopyCount(), 3);
    ASSERT_EQ(direct.pixels.size(), fromCopies.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < direct.pixels.size(); ++i)
        differing += direct.pixels[i] != fromCopies.pixels[i];
    EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// A frame drawn only where it changed gives the bytes of the whole frame drawn anew: over an
// opaque background that covers the frame, with upright, scaled, turned, clipped and filled
// drawings crossing the box's edges. What lies outside the box is not drawn.
TEST(SoftwareRenderDeviceDrawBox, FrameDrawnOnlyWhereItChangedIsTheWholeNewFrame) {
    constexpr int kWide = 160, kTall = 120;
    auto noise = std::make_shared<Texture>(kWide, kTall);
    std::mt19937 rng(9);
    for (std::size_t i = 0; i < noise->MutablePixels().size(); ++i) {
        noise->MutablePixels()[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(rng());
    }
    noise->MarkChanged();
    auto disc = SoftDisc(40, FilterMode::Bilinear);
    const auto scene = [&](float pieceX, Color fill) {
        DrawList list;
        list.AddTexturedRect(noise.get(), {0, 0, kWide, kTall});
        list.AddTexturedRect(disc.get(), {30, 20, 40, 40});                        // upright
        list.AddTexturedRect(disc.get(), {55, 50, 57, 33}, Color(1, 1, 1, 0.6f));  // scaled
        DrawCommand turned;
        turned.texture = disc.get();
        turned.corners = RotatedSquare({70, 70}, 22, 37);
        turned.hasClip = true;
        turned.clip = {50, 40, 60, 60};
        list.Add(turned);
        list.AddSolidRect({48, 58, 30, 9}, fill);
        list.AddTexturedRect(disc.get(), {pieceX, 40, 30, 30});  // the piece that moves
        return list;
    };
    const auto draw = [](SoftwareRenderDevice& device, const DrawList& list) {
        device.BeginFrame(Color(0.1f, 0.2f, 0.3f));
        device.Submit(list);
        device.EndFrame();
        return device.ReadPixels()->pixels;
    };
    const DrawList before = scene(40, Color(0.2f, 0.9f, 0.4f, 0.5f));
    const DrawList after = scene(62, Color(0.2f, 0.9f, 0.4f, 0.5f));
    SoftwareRenderDevice whole(PixelSize{kWide, kTall});
    const auto expected = draw(whole, after);

    SoftwareRenderDevice partly(PixelSize{kWide, kTall});
    draw(partly, before);
    // Rows 50 to 82 from the top, columns 38 to 94: where the piece was and is, and more.
    partly.DrawNextFrameOnlyIn(FrameBox{38, 50, 56, 32});
    EXPECT_EQ(draw(partly, after), expected);
    EXPECT_EQ(draw(partly, after), expected) << "the next frame is drawn whole";

    // A change outside the box (the filled bar's colour, rows 53 to 62) stays undrawn there.
    const auto beforeBar = draw(partly, before);
    partly.DrawNextFrameOnlyIn(FrameBox{0, 0, kWide, 20});
    const auto barOutside = draw(partly, scene(40, Color(1, 0, 0, 1)));
    EXPECT_EQ(barOutside, beforeBar);
}

}  // namespace
}  // namespace Engine
