// The window backend under SDL's dummy video driver: a real SDL window without a display.
#include "engine/backend/sdl/sdl_window_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/input_queue.h"
#include "engine/core/log.h"
#include "engine/media/draw_list.h"
#include "engine/media/media_services.h"
#include "engine/media/texture.h"

namespace Engine {
namespace {

// No display and no sound card in tests, whatever the runner's environment says.
const bool kDummyDrivers = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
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
    list.AddSolidRect({0, 0, 160, 200}, Color(0, 1, 0));
    backend->Render().BeginFrame(Color(1, 0, 0));
    backend->Render().Submit(list);
    const auto frame = backend->Render().ReadPixels();
    backend->Render().EndFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPixel(10, 10), Color(0, 1, 0));
    EXPECT_EQ(frame->GetPixel(300, 10), Color(1, 0, 0));

    InputQueue::Clear();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    backend->ProcessEvents();
    const auto events = InputQueue::Drain();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, InputEventType::Back);

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    backend->ProcessEvents();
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

TEST(SdlWindowBackend, MuteGivesTheSilentDeviceAndServicesAreInstalled) {
    auto backend = MutedWindow(100, 100);
    ASSERT_TRUE(backend);
    backend->InstallMediaServices();
    EXPECT_EQ(MediaServices::Audio(), &backend->Audio());
    EXPECT_EQ(MediaServices::Text(), &backend->Text());
    EXPECT_TRUE(MediaServices::NewVideoDecoder());
    const AudioClipHandle clip{0, 0};
    EXPECT_EQ(backend->Audio().Play(clip.id, false, 1), 0);
    MediaServices::Reset();
}

TEST(BackendOptions, ParsesSizes) {
    EXPECT_EQ(BackendOptions::ParseSize("1280x720"), (PixelSize{1280, 720}));
    EXPECT_EQ(BackendOptions::ParseSize("640X480"), (PixelSize{640, 480}));
    for (const char* bad : {"", "x", "1280", "1280x", "x720", "-5x10", "10x10", "99999x100",
                            "12a0x720", "1280x720x3"}) {
        EXPECT_FALSE(BackendOptions::ParseSize(bad)) << bad;
    }
}

TEST(HeadlessBackend, FactoryMakesTheDefaultSizeSurface) {
    BackendOptions options;
    options.headless = true;
    auto backend = CreateBackend(options);
    ASSERT_TRUE(backend);
    EXPECT_TRUE(backend->IsHeadless());
    EXPECT_EQ(backend->Render().ScreenSize(), (PixelSize{1920, 1080}));
}

}  // namespace
}  // namespace Engine
