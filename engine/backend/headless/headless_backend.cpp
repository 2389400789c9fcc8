// Headless backend: offscreen rendering with SDL's software renderer.
//
// Implemented features:
//  [x] A fixed-size surface (options' size, 1920x1080 by default) drawn by the same
//      SdlRenderDevice as the window, so frames match the window's software path. It is
//      ABGR8888, the byte order of Texture's pixels, so sprites are blended into it straight
//      from their textures.
//  [x] SDL's dummy video driver; no display, no window.
//  [x] Text through SDL_ttf, silent audio with the states of a real device, FFmpeg video.
//  [x] Read-back of the frame at any time (the surface keeps it after EndFrame).
// Limitations:
//  [ ] HiDPI scale is always 1; the size never changes after Init.
//  [ ] Platform events are not read: input enters only through InputQueue.

#include "engine/backend/headless/headless_backend.h"

#include <SDL.h>

#include "engine/backend/ffmpeg/ffmpeg_video_decoder.h"
#include "engine/backend/sdl/sdl_render_device.h"
#include "engine/backend/sdl/sdl_text_rasterizer.h"
#include "engine/media/silent_audio_device.h"

namespace Engine {

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() {
    Shutdown();
}

bool HeadlessBackend::Init(const BackendOptions& options) {
    Shutdown();
    // The software renderer needs no video driver; the dummy one only keeps SDL's state alike.
    // The hint is put back afterwards so a window opened later in the process gets a real one.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    m_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32,
                                               SDL_PIXELFORMAT_ABGR8888);
    if (!m_surface) {
        m_error = std::string("Creating the offscreen surface failed: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_renderer) {
        m_error = std::string("Creating the software renderer failed: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    m_render = std::make_unique<SdlRenderDevice>(m_renderer, nullptr, m_surface);
    m_text = std::make_unique<SdlTextRasterizer>();
    m_audio = std::make_unique<SilentAudioDevice>();
    return true;
}

void HeadlessBackend::Shutdown() {
    m_audio.reset();
    m_text.reset();
    m_render.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoStarted = false;
}

void HeadlessBackend::ProcessEvents() {}

RenderDevice& HeadlessBackend::Render() {
    return *m_render;
}
TextRasterizer& HeadlessBackend::Text() {
    return *m_text;
}
AudioDevice& HeadlessBackend::Audio() {
    return *m_audio;
}
VideoDecoderFactory HeadlessBackend::VideoDecoders() const {
    return FfmpegVideoDecoder::Factory();
}

}  // namespace Engine
