// Desktop backend: SDL2 window, renderer, fonts, audio and input.
//
// Implemented features:
//  [x] Resizable, HiDPI-aware window (drawable size in pixels, scale = pixels per point).
//  [x] F11 toggles desktop fullscreen; --fullscreen starts in it; while the game holds full
//      screen (Screen::SetHoldFullScreen) the window enters it and F11 does not leave it.
//  [x] The window's icon from a PNG file (BackendOptions::icon).
//  [x] Accelerated renderer with vsync, falling back to SDL's software renderer. Where SDL's
//      renderer is a software one (SDL's own, or OpenGL on llvmpipe, softpipe or swrast) the
//      engine's software renderer draws the frames into the window's surface, without an SDL
//      renderer (faster, a fraction of the CPU); --renderer picks either by hand.
//  [x] Mouse, touch (first finger is the primary pointer), Escape/AC_BACK as Back, window close,
//      resize, all into InputQueue.
//  [x] SDL_mixer audio, opened on a worker thread while the game starts (DeferredAudioDevice);
//      the silent device with mute or when no audio output opens.
// Limitations:
//  [ ] ReadPixels must be called before EndFrame (the back buffer is undefined after present).
//  [ ] One window only.

#include "engine/backend/sdl/sdl_window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/backend/ffmpeg/ffmpeg_video_decoder.h"
#include "engine/backend/sdl/deferred_audio_device.h"
#include "engine/backend/sdl/sdl_render_device.h"
#include "engine/backend/sdl/sdl_software_window_device.h"
#include "engine/backend/sdl/sdl_text_rasterizer.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/media/image.h"
#include "engine/media/silent_audio_device.h"

namespace Engine {

namespace {

// The task bar and the window switcher show this instead of the window manager's generic icon.
void SetWindowIcon(SDL_Window* window, const std::filesystem::path& file) {
    if (file.empty()) return;
    std::string error;
    auto image = ImageCodec::LoadFile(file, &error);
    if (!image) {
        Log::Info("WINDOW: no icon (" + error + ")");
        return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(image->pixels.data(), image->width, image->height, 32,
                                           image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

std::unique_ptr<AudioDevice> OpenAudio(bool mute) {
    if (mute) return std::make_unique<SilentAudioDevice>();
    return std::make_unique<DeferredAudioDevice>();
}

// What an OpenGL context of this video driver runs on ("llvmpipe (LLVM 15.0.6, 256 bits)"),
// asked of a context on a hidden window of its own, which is far cheaper than SDL's renderer
// (no shaders are built); empty when the driver has no OpenGL. `loaded` tells whether the GL
// library was loaded (and is still).
std::string OpenGlRendererName(bool& loaded) {
    loaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!loaded) return {};
    std::string name;
    SDL_Window* probe =
        SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe) {
        if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
            using GetString = const unsigned char* (*)(unsigned int);
            constexpr unsigned int kGlRenderer = 0x1F01;
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
            if (text) name = reinterpret_cast<const char*>(text);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(probe);
    }
    return name;
}

// Whether the machine has a device a GPU driver draws through: a DRM node or NVIDIA's own. Without
// one OpenGL can only be Mesa's software rasteriser, so it is not even asked (opening it loads
// LLVM, tens of MiB and of milliseconds).
bool MachineHasGpuDevice() {
    std::error_code error;
    if (std::filesystem::exists("/dev/nvidia0", error)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return false;
}

// Whether a GL driver of that name is Mesa's software rasteriser.
bool IsSoftwareGl(const std::string& name) {
    constexpr std::array<std::string_view, 5> kSoftwareGl = {
        "llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"};
    return std::any_of(kSoftwareGl.begin(), kSoftwareGl.end(),
                       [&](std::string_view soft) { return name.find(soft) != std::string::npos; });
}

// Whether SDL's renderer draws on the CPU (SDL's own software renderer).
bool IsSoftwareRenderer(SDL_Renderer* renderer, std::string* description) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    *description = std::string("SDL's renderer '") + info.name + "'";
    return (info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0;
}

}  // namespace

SdlWindowBackend::SdlWindowBackend() = default;

SdlWindowBackend::~SdlWindowBackend() {
    Shutdown();
}

bool SdlWindowBackend::Init(const BackendOptions& options) {
    Shutdown();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = std::string("Starting SDL video failed: ") + SDL_GetError();
        return false;
    }
    m_videoStarted = true;
    m_windowedWidth = options.width;
    m_windowedHeight = options.height;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!m_window) {
        m_error = std::string("Creating the window failed: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    SetWindowIcon(m_window, options.icon);
    // The window's own surface, where the engine draws, is the display server's shared memory,
    // never a texture of a renderer SDL would make behind it (on llvmpipe, the cost it avoids).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_NORMAL);
    std::string description = "as --renderer asks";
    bool gpu = false;
    if (options.renderer == WindowRenderer::Auto) {
        // Asked before SDL's renderer is made: where OpenGL runs on the CPU, none is made.
        bool loaded = false;
        const bool device = MachineHasGpuDevice();
        const std::string gl = device ? OpenGlRendererName(loaded) : "";
        description = !device ? "no GPU device" : gl.empty() ? "no OpenGL" : "OpenGL on " + gl;
        gpu = !gl.empty() && !IsSoftwareGl(gl);
        if (loaded && !gpu) SDL_GL_UnloadLibrary();
    }
    m_drawsWithEngine = options.renderer == WindowRenderer::Engine ||
                        (options.renderer == WindowRenderer::Auto && !gpu);
    if (!m_drawsWithEngine && !CreateSdlRenderer(options.renderer, description)) return false;
    if (m_drawsWithEngine) {
        m_render = std::make_unique<SdlSoftwareWindowDevice>(m_window);
    } else {
        m_render = std::make_unique<SdlRenderDevice>(m_renderer, m_window);
    }
    Log::Info("RENDER: " + description + "; frames drawn by " +
              (m_drawsWithEngine ? "the engine's software renderer" : "SDL's renderer"));
    m_text = std::make_unique<SdlTextRasterizer>();
    m_audio = OpenAudio(options.mute);
    return true;
}

bool SdlWindowBackend::CreateSdlRenderer(WindowRenderer choice, std::string& description) {
    m_renderer =
        SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        m_error = std::string("Creating the renderer failed: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    std::string renderer;
    const bool software = IsSoftwareRenderer(m_renderer, &renderer);
    description += ", " + renderer;
    if (!software || choice == WindowRenderer::Sdl) return true;
    // Only SDL's own software renderer could be had: the engine draws faster.
    SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    m_drawsWithEngine = true;
    return true;
}

void SdlWindowBackend::Shutdown() {
    m_audio.reset();
    m_text.reset();
    m_render.reset();
    m_drawsWithEngine = false;
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m_videoStarted = false;
}

void SdlWindowBackend::NewFrame() {}

void SdlWindowBackend::ProcessEvents() {
    if (!m_render) return;
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const auto action =
            m_input.Translate(event, m_render->ScreenSize(), m_render->DpiScale(), events);
        if (action == SdlInput::Action::ToggleFullscreen) ToggleFullscreen();
        if (action == SdlInput::Action::Redraw) m_render->MarkFrameLost();
    }
    for (const InputEvent& e : events) InputQueue::Push(e);
    // Entered once each time the game starts holding it: a window manager that refuses is not
    // asked again every frame.
    const bool hold = Screen::HoldFullScreen();
    if (hold && !m_fullScreenHeld && m_window && !IsFullscreen()) ToggleFullscreen();
    m_fullScreenHeld = hold;
}

void SdlWindowBackend::ToggleFullscreen() {
    if (!m_window) return;
    const bool leaving = IsFullscreen();
    if (leaving && Screen::HoldFullScreen()) {
        Log::Info("WINDOW: full screen is held by the game; F11 does not leave it");
        return;
    }
    if (!leaving) SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
    if (SDL_SetWindowFullscreen(m_window, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("Switching fullscreen failed: ") + SDL_GetError());
        return;
    }
    // Without a window manager (and under the dummy driver) nothing gives the window its old
    // size back: it would keep the screen's size while the layout follows it. Asking for the
    // size is a no-op where a window manager already restored it, and it reports the resize.
    if (!leaving) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    if (width != m_windowedWidth || height != m_windowedHeight) {
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
    }
}

bool SdlWindowBackend::IsFullscreen() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

RenderDevice& SdlWindowBackend::Render() {
    return *m_render;
}
TextRasterizer& SdlWindowBackend::Text() {
    return *m_text;
}
AudioDevice& SdlWindowBackend::Audio() {
    return *m_audio;
}
int SdlWindowBackend::DisplayRate() const {
    SDL_DisplayMode mode{};
    if (!m_window || SDL_GetWindowDisplayMode(m_window, &mode) != 0) return 0;
    return mode.refresh_rate;
}

VideoDecoderFactory SdlWindowBackend::VideoDecoders() const {
    return FfmpegVideoDecoder::Factory();
}

}  // namespace Engine
