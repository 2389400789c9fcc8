// Headless backend: offscreen rendering with the engine's software renderer.
//
// Implemented features:
//  [x] A fixed-size frame buffer (options' size, 1920x1080 by default) drawn by
//      SoftwareRenderDevice, the renderer a window without a GPU uses too, so frames match it.
//  [x] No display, no window, no video driver.
//  [x] Text through SDL_ttf, silent audio with the states of a real device, FFmpeg video.
//  [x] Read-back of the frame at any time (the buffer keeps it after EndFrame).
// Limitations:
//  [ ] HiDPI scale is always 1; the size never changes after Init.
//  [ ] Platform events are not read: input enters only through InputQueue.

#include "engine/backend/headless/headless_backend.h"

#include "engine/backend/ffmpeg/ffmpeg_video_decoder.h"
#include "engine/backend/sdl/sdl_text_rasterizer.h"
#include "engine/backend/software/software_render_device.h"
#include "engine/media/silent_audio_device.h"

namespace Engine {

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() {
    Shutdown();
}

bool HeadlessBackend::Init(const BackendOptions& options) {
    Shutdown();
    if (options.width <= 0 || options.height <= 0) {
        m_error = "The offscreen frame needs a size of at least 1x1";
        return false;
    }
    m_render = std::make_unique<SoftwareRenderDevice>(PixelSize{options.width, options.height});
    m_text = std::make_unique<SdlTextRasterizer>();
    m_audio = std::make_unique<SilentAudioDevice>();
    return true;
}

void HeadlessBackend::Shutdown() {
    m_audio.reset();
    m_text.reset();
    m_render.reset();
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
