// Browser backend: SDL2 on a canvas, WebGL or software rendering, Web Audio, page input, the
// browser's video decoder.
//
// Implemented features:
//  [x] The canvas fills the browser window (the page's CSS) at the device pixel ratio and
//      follows resizes and rotation (SDL's resizable, high-DPI canvas window).
//  [x] Rendering by the engine's software renderer onto a 2D canvas (only the changed part);
//      "?renderer=sdl" in the address (or --renderer sdl) draws with SDL's renderer on WebGL
//      instead (both measured in bench/web/measure.mjs).
//  [x] Mouse, touch and pen: the browser turns pens into mouse events; touches arrive as
//      fingers (the first finger is the primary pointer) and the mouse events SDL makes up from
//      them are dropped, so a tap is seen once.
//  [x] Escape and the browser's back gesture or key are Back; the player stays in the game.
//  [x] Safe area from the CSS safe-area insets, set again when the canvas size changes.
//  [x] Sound through SDL_mixer on Web Audio, opened at the first press (browsers refuse sound
//      before a gesture); silent and quiet until then, and for good with --mute.
//  [x] Video through the browser's own decoder (web_video_decoder.h): what the browser plays.
// Limitations:
//  [ ] ReadPixels must be called before EndFrame (the drawing buffer is not kept after present).

#include "engine/backend/web/web_backend.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/backend/sdl/deferred_audio_device.h"
#include "engine/backend/sdl/sdl_render_device.h"
#include "engine/backend/sdl/sdl_software_window_device.h"
#include "engine/backend/sdl/sdl_text_rasterizer.h"
#include "engine/backend/web/canvas_frame_output.h"
#include "engine/backend/web/web_page.h"
#include "engine/backend/web/web_video_decoder.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/media/silent_audio_device.h"

// Called by the page between frames (no frames run while the page is hidden).
extern "C" EMSCRIPTEN_KEEPALIVE void sp_web_page_hidden(int hidden) {
    Engine::Application::SetPaused(hidden != 0);
}

namespace Engine {

WebBackend::WebBackend() = default;

WebBackend::~WebBackend() {
    Shutdown();
}

bool WebBackend::Init(const BackendOptions& options) {
    Shutdown();
    // Keys are read on the canvas's page, not the whole window, so the page keeps its own keys.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = std::string("Starting SDL video failed: ") + SDL_GetError();
        return false;
    }
    m_videoStarted = true;
    m_window = SDL_CreateWindow(options.title.c_str(), 0, 0, options.width, options.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        m_error = std::string("Creating the canvas window failed: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    if (!CreateRenderer(options.renderer)) {
        Shutdown();
        return false;
    }
    m_text = std::make_unique<SdlTextRasterizer>();
    if (options.mute) {
        m_audio = std::make_unique<SilentAudioDevice>();
    } else {
        auto deferred = std::make_unique<DeferredAudioDevice>(DeferredAudioDevice::Start::WhenAsked);
        m_deferredAudio = deferred.get();
        m_audio = std::move(deferred);
    }
    WebPage::Listen();
    UpdateSafeArea();
    return true;
}

bool WebBackend::CreateRenderer(WindowRenderer choice) {
    const std::string asked = WebPage::QueryParameter("renderer");
    if (asked == "engine") choice = WindowRenderer::Engine;
    if (asked == "sdl") choice = WindowRenderer::Sdl;
    // By default the engine draws: it holds 60 frames a second at a tablet's 2048x1536 where
    // SDL's renderer on WebGL without a GPU falls to 15 to 30 (bench/web/measure.mjs).
    if (choice == WindowRenderer::Auto) choice = WindowRenderer::Engine;
    // The canvas takes one kind of drawing context: the engine's frames go to a 2D one, SDL's
    // renderer makes a WebGL one.
    if (choice == WindowRenderer::Engine) {
        auto device = std::make_unique<SdlSoftwareWindowDevice>(
            m_window, std::make_unique<CanvasFrameOutput>());
        // One thread draws: a hand-off between a page's threads costs more than the rows it shares.
        device->Software().SetDrawThreads(1);
        m_render = std::move(device);
        Log::Info("RENDER: frames drawn by the engine's software renderer onto a 2D canvas");
        return true;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
    if (!m_renderer) {
        m_error = std::string("Creating the WebGL renderer failed: ") + SDL_GetError();
        return false;
    }
    m_render = std::make_unique<SdlRenderDevice>(m_renderer, m_window);
    Log::Info("RENDER: frames drawn by SDL's renderer on WebGL");
    return true;
}

void WebBackend::Shutdown() {
    m_deferredAudio = nullptr;
    m_audio.reset();
    m_text.reset();
    m_render.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m_videoStarted = false;
}

void WebBackend::NewFrame() {
    if (m_render && m_render->ScreenSize() != m_safeAreaFor) UpdateSafeArea();
}

void WebBackend::ProcessEvents() {
    if (!m_render) return;
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        m_input.Translate(event, m_render->ScreenSize(), m_render->DpiScale(), events);
    }
    for (int n = WebPage::TakeBackPresses(); n > 0; --n) {
        InputEvent back;
        back.type = InputEventType::Back;
        events.push_back(back);
    }
    StartSoundOnFirstPress(events);
    for (const InputEvent& e : events) InputQueue::Push(e);
}

void WebBackend::StartSoundOnFirstPress(const std::vector<InputEvent>& events) {
    if (!m_deferredAudio) return;
    const bool pressed = std::any_of(events.begin(), events.end(), [](const InputEvent& e) {
        return e.type == InputEventType::PointerDown || e.type == InputEventType::Key ||
               e.type == InputEventType::Back;
    });
    if (!pressed) return;
    m_deferredAudio->OpenNow();
    m_deferredAudio = nullptr;
}

void WebBackend::UpdateSafeArea() {
    const PixelSize size = m_render->ScreenSize();
    m_safeAreaFor = size;
    const auto insets = WebPage::SafeAreaInsets();
    const int left = std::min(insets[0], size.width);
    const int top = std::min(insets[1], size.height);
    const int right = std::min(insets[2], size.width - left);
    const int bottom = std::min(insets[3], size.height - top);
    Screen::SetSafeArea(Rect(static_cast<float>(left), static_cast<float>(bottom),
                             static_cast<float>(size.width - left - right),
                             static_cast<float>(size.height - top - bottom)));
}

RenderDevice& WebBackend::Render() {
    return *m_render;
}
TextRasterizer& WebBackend::Text() {
    return *m_text;
}
AudioDevice& WebBackend::Audio() {
    return *m_audio;
}
VideoDecoderFactory WebBackend::VideoDecoders() const {
    return WebVideoDecoder::Factory();
}

}  // namespace Engine
