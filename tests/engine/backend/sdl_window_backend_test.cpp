// The window backend under SDL's dummy video driver: a real SDL window without a display.
#include "engine/backend/sdl/sdl_window_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/core/input_queue.h"
#include "engine/core/log_capture.h"
#include "engine/core/screen.h"
#include "engine/media/draw_list.h"
#include "engine/media/media_services.h"
#include "engine/media/texture.h"

namespace Engine {
namespace {

// No display and no sound card in tests, whatever the runner's environment says.
const bool kDummyDrivers = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The value only serves to initialise the constant. Running the lambda during static
    // initialisation sets both variables before a test body creates a backend.
    return true;
}();

TEST(SdlWindowBackend, OpensDrawsAndPumpsEventsIntoTheInputQueue) {
    LogCapture log;  // the dummy driver may have no audio for the mixer: a warning, not a failure
    BackendOptions options;
    options.width = 320;
    options.height = 200;
    auto backend = CreateBackend(options);
    ASSERT_TRUE(backend);
    EXPECT_FALSE(backend->IsHeadless());
    EXPECT_EQ(backend->Render().ScreenSize(), (PixelSize{320, 200}));
    DrawList list;
    // Green covers x 0 to 159 of the 320 pixels, so the red clear colour stays visible from 160
    // on. The samples at x 10 and x 300 lie on either side.
    list.AddSolidRect({0, 0, 160, 200}, Color(0, 1, 0));
    backend->Render().BeginFrame(Color(1, 0, 0));
    backend->Render().Submit(list);
    // The pixels are read after Submit and before EndFrame, while this frame is still open.
    const auto frame = backend->Render().ReadPixels();
    backend->Render().EndFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPixel(10, 10), Color(0, 1, 0));
    EXPECT_EQ(frame->GetPixel(300, 10), Color(1, 0, 0));

    // Empties the shared queue first, so that input left from earlier cannot be mistaken for the
    // key pushed below.
    InputQueue::Clear();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    backend->ProcessEvents();
    const auto events = InputQueue::Drain();
    ASSERT_FALSE(events.empty());
    // Only the last event is compared, because the window may have queued events of its own ahead
    // of the key. Escape must arrive as Back.
    EXPECT_EQ(events.back().type, InputEventType::Back);

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    backend->ProcessEvents();
    // The fullscreen functions are reached through the concrete type. The cast also proves that
    // the factory made a window backend.
    auto* window = dynamic_cast<SdlWindowBackend*>(backend.get());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsFullscreen());
    window->ToggleFullscreen();
    EXPECT_FALSE(window->IsFullscreen());
    backend->Shutdown();
}

// A window of that size with the silent audio device.
std::unique_ptr<Backend> MutedWindow(int width, int height) {
    BackendOptions options;
    options.width = width;
    options.height = height;
    options.mute = true;
    return CreateBackend(options);
}

TEST(SdlWindowBackend, TexturesKeepTheirColoursAndTheirCopiesGoWithThem) {
    auto backend = MutedWindow(64, 32);
    ASSERT_TRUE(backend);
    // Red left, blue right: SDL's copy is in another byte order than the texture's.
    auto texture =
        Texture::FromPixels(2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
    // Point sampling keeps each texel a flat block. Stretched over 64 columns, red fills x 0 to 31
    // and blue x 32 to 63, so exact colours can be compared at x 8 and x 56.
    texture->SetFilter(FilterMode::Point);
    DrawList list;
    list.AddTexturedRect(texture.get(), {0, 0, 64, 32});
    RenderDevice& render = backend->Render();
    render.BeginFrame(Color::Black());
    render.Submit(list);
    const auto frame = render.ReadPixels();
    render.EndFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPixel(8, 16), Color(1, 0, 0));
    EXPECT_EQ(frame->GetPixel(56, 16), Color(0, 0, 1));
    EXPECT_EQ(render.CachedTextureCount(), 1);

    // The device is given one empty frame after the texture dies, and its cached copy must be gone
    // by the end of that frame.
    texture.reset();
    render.BeginFrame(Color::Black());
    render.EndFrame();
    EXPECT_EQ(render.CachedTextureCount(), 0) << "the copy of a destroyed texture is freed";
    backend->Shutdown();
}

// Leaving full screen gives the window its size again and the layout hears of it, also where no
// window manager restores it (the dummy driver behaves as X11 without one).
TEST(SdlWindowBackend, LeavingFullscreenRestoresTheWindowedSizeAndReportsIt) {
    auto backend = MutedWindow(320, 200);
    ASSERT_TRUE(backend);
    auto* window = dynamic_cast<SdlWindowBackend*>(backend.get());
    ASSERT_TRUE(window);
    for (int round = 0; round < 2; ++round) {
        window->ToggleFullscreen();
        ASSERT_TRUE(window->IsFullscreen());
        EXPECT_NE(backend->Render().ScreenSize(), (PixelSize{320, 200}));
        window->ToggleFullscreen();
        ASSERT_FALSE(window->IsFullscreen());
        EXPECT_EQ(backend->Render().ScreenSize(), (PixelSize{320, 200})) << "round " << round;
        InputQueue::Clear();
        backend->ProcessEvents();
        const auto events = InputQueue::Drain();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().type, InputEventType::Resize);
        EXPECT_EQ(events.back().screenPosition, (Vector2{320, 200}));
    }
    backend->Shutdown();
}

// While the game holds full screen (a child lock) the window enters it at the next frame and F11
// does not leave it; let go, F11 leaves it again.
TEST(SdlWindowBackend, AHeldFullScreenIsEnteredAndNotLeftUntilLetGo) {
    auto backend = MutedWindow(320, 200);
    ASSERT_TRUE(backend);
    auto* window = dynamic_cast<SdlWindowBackend*>(backend.get());
    ASSERT_TRUE(window);
    Screen::SetHoldFullScreen(true);
    backend->ProcessEvents();
    EXPECT_TRUE(window->IsFullscreen());
    window->ToggleFullscreen();
    backend->ProcessEvents();
    EXPECT_TRUE(window->IsFullscreen());
    Screen::SetHoldFullScreen(false);
    window->ToggleFullscreen();
    backend->ProcessEvents();
    EXPECT_FALSE(window->IsFullscreen());
    backend->Shutdown();
}

TEST(SdlWindowBackend, MuteGivesTheSilentDeviceAndServicesAreInstalled) {
    auto backend = MutedWindow(100, 100);
    ASSERT_TRUE(backend);
    backend->InstallMediaServices();
    // Comparing addresses shows that the services are the backend's own objects.
    EXPECT_EQ(MediaServices::Audio(), &backend->Audio());
    EXPECT_EQ(MediaServices::Text(), &backend->Text());
    EXPECT_TRUE(MediaServices::NewVideoDecoder());
    const AudioClipHandle clip{0, 0};
    EXPECT_EQ(backend->Audio().Play(clip.id, false, 1), 0);
    // Drops the installed services before the backend that owns them is destroyed at the end of
    // the test.
    MediaServices::Reset();
}

// A frame of opaque and blended, upright, scaled and turned sprites over solid boxes.
struct BusyFrame {
    std::shared_ptr<Texture> pattern = Texture::FromPixels(
        2, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 200, 0, 0, 255, 120, 255, 255,
                                        255, 255});
    DrawList list;
    BusyFrame() {
        list.AddSolidRect({0, 0, 96, 64}, Color(0.2f, 0.3f, 0.4f));
        list.AddSolidRect({10, 5, 40, 30}, Color(1, 0.5f, 0, 0.5f));
        list.AddTexturedRect(pattern.get(), {4, 4, 2, 2});
        list.AddTexturedRect(pattern.get(), {30, 10, 50, 40}, Color(1, 1, 1, 0.8f));
        DrawCommand turned;
        turned.texture = pattern.get();
        turned.corners = {Vector2{60, 30}, Vector2{80, 40}, Vector2{70, 60}, Vector2{50, 50}};
        list.Add(turned);
    }
};

struct WindowFrame {
    bool engine = false;   // the engine drew it
    Image frame;           // the device's read-back
    Image shown;           // what the window's surface holds after presenting (engine only)
};

std::optional<WindowFrame> DrawInWindow(WindowRenderer renderer, const DrawList& list) {
    BackendOptions options;
    options.width = 96;
    options.height = 64;
    options.mute = true;
    options.renderer = renderer;
    auto backend = CreateBackend(options);
    if (!backend) return std::nullopt;
    auto& window = dynamic_cast<SdlWindowBackend&>(*backend);
    WindowFrame result;
    result.engine = window.DrawsWithEngine();
    RenderDevice& render = backend->Render();
    render.BeginFrame(Color::Black());
    render.Submit(list);
    const auto beforePresent = render.ReadPixels();
    render.EndFrame();
    if (!beforePresent) return std::nullopt;
    result.frame = *beforePresent;
    // What the window shows: its surface, where the engine's frames go.
    result.shown = result.frame;
    if (result.engine) {
        SDL_Surface* surface = SDL_GetWindowSurface(window.Window());
        if (!surface || SDL_ConvertPixels(surface->w, surface->h, surface->format->format,
                                          surface->pixels, surface->pitch, SDL_PIXELFORMAT_RGBA32,
                                          result.shown.pixels.data(), result.shown.width * 4) != 0) {
            return std::nullopt;
        }
    }
    return result;
}

// SDL's dummy driver has only SDL's software renderer, so by default the engine draws; its
// frame is the headless backend's, byte for byte, and the window's surface shows that frame.
// SDL's own renderer, when asked for, draws the same picture within its rounding.
TEST(SdlWindowBackend, WithoutAGpuTheEngineDrawsTheHeadlessFramesPixels) {
    const BusyFrame busy;
    BackendOptions headlessOptions;
    headlessOptions.headless = true;
    headlessOptions.width = 96;
    headlessOptions.height = 64;
    auto headless = CreateBackend(headlessOptions);
    ASSERT_TRUE(headless);
    headless->Render().BeginFrame(Color::Black());
    headless->Render().Submit(busy.list);
    headless->Render().EndFrame();
    const auto expected = headless->Render().ReadPixels();
    ASSERT_TRUE(expected);

    for (WindowRenderer choice : {WindowRenderer::Auto, WindowRenderer::Engine}) {
        LogCapture log;
        const auto window = DrawInWindow(choice, busy.list);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->engine);
        EXPECT_TRUE(log.Contains("frames drawn by the engine's software renderer"));
        EXPECT_EQ(window->frame.pixels, expected->pixels);
        EXPECT_EQ(window->shown.pixels, expected->pixels) << "the window shows another picture";
    }
    const auto bySdl = DrawInWindow(WindowRenderer::Sdl, busy.list);
    ASSERT_TRUE(bySdl);
    EXPECT_FALSE(bySdl->engine);
    ASSERT_EQ(bySdl->frame.pixels.size(), expected->pixels.size());
    double difference = 0;
    for (std::size_t i = 0; i < expected->pixels.size(); ++i) {
        difference += std::abs(bySdl->frame.pixels[i] - expected->pixels[i]);
    }
    EXPECT_LT(difference / static_cast<double>(expected->pixels.size()), 8.0)
        << "SDL's renderer draws another picture";
}

// After a frame that says where it changed, the window shows the whole new frame: the area is
// copied anew, the rest was the same already.
TEST(SdlWindowBackend, AChangedAreaIsAllTheWindowCopiesAnew) {
    auto backend = MutedWindow(96, 64);
    ASSERT_TRUE(backend);
    auto& window = dynamic_cast<SdlWindowBackend&>(*backend);
    ASSERT_TRUE(window.DrawsWithEngine());
    BusyFrame busy;
    RenderDevice& render = backend->Render();
    const auto show = [&](const DrawList& list, std::optional<Rect> changed) {
        if (changed) render.SetChangedArea(*changed);
        render.BeginFrame(Color::Black());
        render.Submit(list);
        render.EndFrame();
    };
    show(busy.list, std::nullopt);
    DrawList moved = busy.list;
    moved.AddSolidRect({70, 4, 10, 8}, Color(1, 1, 1));
    DrawList before = busy.list;
    before.AddSolidRect({60, 4, 10, 8}, Color(1, 1, 1));
    show(before, std::nullopt);
    show(moved, Rect{58, 2, 24, 12});
    const auto frame = render.ReadPixels();
    ASSERT_TRUE(frame);
    SDL_Surface* surface = SDL_GetWindowSurface(window.Window());
    ASSERT_TRUE(surface);
    Image shown = *frame;
    ASSERT_EQ(SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                surface->pitch, SDL_PIXELFORMAT_RGBA32, shown.pixels.data(),
                                shown.width * 4),
              0);
    EXPECT_EQ(shown.pixels, frame->pixels);
    EXPECT_EQ(shown.GetPixel(75, 55), Color::White()) << "the box where it went";
    EXPECT_NE(shown.GetPixel(62, 55), Color::White()) << "no box where it was";
}

TEST(BackendOptions, ParsesSizes) {
    EXPECT_EQ(BackendOptions::ParseSize("1280x720"), (PixelSize{1280, 720}));
    EXPECT_EQ(BackendOptions::ParseSize("640X480"), (PixelSize{640, 480}));
    // Each entry breaks a different rule: a missing side, a minus sign, a size too small or too
    // large, a letter inside a number, or a third dimension. Both x and X are accepted as the
    // separator above.
    for (const char* bad : {"", "x", "1280", "1280x", "x720", "-5x10", "10x10", "99999x100",
                            "12a0x720", "1280x720x3"}) {
        EXPECT_FALSE(BackendOptions::ParseSize(bad)) << bad;
    }
}

TEST(BackendOptions, ParsesRenderers) {
    EXPECT_EQ(BackendOptions::ParseRenderer("auto"), WindowRenderer::Auto);
    EXPECT_EQ(BackendOptions::ParseRenderer("engine"), WindowRenderer::Engine);
    EXPECT_EQ(BackendOptions::ParseRenderer("sdl"), WindowRenderer::Sdl);
    EXPECT_FALSE(BackendOptions::ParseRenderer("gpu"));
    EXPECT_FALSE(BackendOptions::ParseRenderer(""));
}

TEST(HeadlessBackend, FactoryMakesTheDefaultSizeSurface) {
    BackendOptions options;
    options.headless = true;
    auto backend = CreateBackend(options);
    ASSERT_TRUE(backend);
    EXPECT_TRUE(backend->IsHeadless());
    // No width or height was set, so this size comes from the defaults in BackendOptions.
    EXPECT_EQ(backend->Render().ScreenSize(), (PixelSize{1920, 1080}));
}

}  // namespace
}  // namespace Engine
