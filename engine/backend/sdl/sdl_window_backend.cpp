// Desktop backend: SDL2 window, renderer, fonts, audio and input.
//
// Implemented features:
//  [x] Resizable, HiDPI-aware window (drawable size in pixels, scale = pixels per point).
//  [x] F11 toggles desktop fullscreen; --fullscreen starts in it.
//  [x] The window's icon from a PNG file (BackendOptions::icon).
//  [x] Accelerated renderer with vsync, falling back to SDL's software renderer. Where SDL's
//      renderer is a software one (SDL's own, or OpenGL on llvmpipe, softpipe or swrast) the
//      engine's software renderer draws the frames and SDL only shows them (faster, a fraction
//      of the CPU); --renderer picks either by hand.
//  [x] Mouse, touch (first finger is the primary pointer), Escape/AC_BACK as Back, window close,
//      resize, all into InputQueue.
//  [x] SDL_mixer audio, opened on a worker thread while the game starts (DeferredAudioDevice);
//      the silent device with mute or when no audio output opens.
// Limitations:
//  [ ] ReadPixels must be called before EndFrame (the back buffer is undefined after present).
//  [ ] One window only.

#include "engine/backend/sdl/sdl_window_backend.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <string_view>

#include "engine/backend/ffmpeg/ffmpeg_video_decoder.h"
#include "engine/backend/sdl/deferred_audio_device.h"
#include "engine/backend/sdl/sdl_render_device.h"
#include "engine/backend/sdl/sdl_software_window_device.h"
#include "engine/backend/sdl/sdl_text_rasterizer.h"
#include "engine/core/log.h"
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

// The OpenGL driver's own name for itself ("llvmpipe (LLVM 15.0.6, 256 bits)"), when SDL's
// renderer is OpenGL with its context current; empty otherwise.
std::string GlRendererName(const SDL_RendererInfo& info) {
    if (std::string_view(info.name).rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Whether SDL's renderer draws on the CPU: SDL's own software renderer, or a GL driver that is
// Mesa's software rasteriser.
bool IsSoftwareRenderer(SDL_Renderer* renderer, std::string* description) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    const std::string gl = GlRendererName(info);
    *description = std::string("'") + info.name + "'" + (gl.empty() ? "" : " on " + gl);
    if ((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0) {
        return true;
    }
    constexpr std::array<std::string_view, 5> kSoftwareGl = {
        "llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"};
    for (std::string_view name : kSoftwareGl) {
        if (gl.find(name) != std::string::npos) return true;
    }
    return false;
}

bool DrawWithEngine(WindowRenderer choice, bool softwareRenderer) {
    switch (choice) {
        case WindowRenderer::Engine:
            return true;
        case WindowRenderer::Sdl:
            return false;
        case WindowRenderer::Auto:
            return softwareRenderer;
    }
    return softwareRenderer;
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
    m_renderer =
        SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        m_error = std::string("Creating the renderer failed: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    std::string description;
    const bool software = IsSoftwareRenderer(m_renderer, &description);
    m_drawsWithEngine = DrawWithEngine(options.renderer, software);
    if (m_drawsWithEngine) {
        m_render = std::make_unique<SdlSoftwareWindowDevice>(m_renderer, m_window);
    } else {
        m_render = std::make_unique<SdlRenderDevice>(m_renderer, m_window);
    }
    Log::Info("RENDER: SDL's renderer is " + description + "; frames drawn by " +
              (m_drawsWithEngine ? "the engine's software renderer" : "SDL's renderer"));
    m_text = std::make_unique<SdlTextRasterizer>();
    m_audio = OpenAudio(options.mute);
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
}

void SdlWindowBackend::ToggleFullscreen() {
    if (!m_window) return;
    const bool leaving = IsFullscreen();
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
VideoDecoderFactory SdlWindowBackend::VideoDecoders() const {
    return FfmpegVideoDecoder::Factory();
}

}  // namespace Engine
