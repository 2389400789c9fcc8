// A window drawn by the engine's software renderer (see the header).
//
// Implemented features:
//  [x] One streaming texture the frame's size, in the frame's byte order where the renderer
//      takes it (no conversion), copied to the window without blending.
//  [x] Follows the drawable size (window resizes, HiDPI) at the start of each frame.
//  [x] Read-back of the last frame at any time.
// Limitations:
//  [ ] The whole frame is uploaded on each present.

#include "engine/backend/sdl/sdl_software_window_device.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace Engine {

namespace {

// The frame's byte order R, G, B, A as an SDL format (little-endian machines).
constexpr Uint32 kFrameOrder = SDL_PIXELFORMAT_ABGR8888;

PixelSize OutputSize(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return {};
    return {w, h};
}

Uint32 StreamingFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return kFrameOrder;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == kFrameOrder) return kFrameOrder;
    }
    return info.num_texture_formats > 0 ? info.texture_formats[0] : kFrameOrder;
}

}  // namespace

SdlSoftwareWindowDevice::SdlSoftwareWindowDevice(SDL_Renderer* renderer, SDL_Window* window)
    : m_renderer(renderer),
      m_window(window),
      m_software(OutputSize(renderer)),
      m_textureFormat(StreamingFormat(renderer)) {
    m_software.SetDpiScale(DpiScale());
}

SdlSoftwareWindowDevice::~SdlSoftwareWindowDevice() {
    if (m_texture) SDL_DestroyTexture(m_texture);
}

void SdlSoftwareWindowDevice::BeginFrame(Color clearColor) {
    const PixelSize size = ScreenSize();
    if (size != m_software.ScreenSize()) m_software.Resize(size);
    m_software.SetDpiScale(DpiScale());
    m_software.BeginFrame(clearColor);
}

void SdlSoftwareWindowDevice::Submit(const DrawList& list) {
    m_software.Submit(list);
}

bool SdlSoftwareWindowDevice::EnsureTexture(PixelSize size) {
    if (m_texture && m_textureSize == size) return true;
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, m_textureFormat, SDL_TEXTUREACCESS_STREAMING,
                                  size.width, size.height);
    m_textureSize = m_texture ? size : PixelSize{};
    if (!m_texture && !m_failed) {
        m_failed = true;
        Log::Error(std::string("RENDER: creating the window's frame texture failed: ") +
                   SDL_GetError());
    }
    if (m_texture) SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    return m_texture != nullptr;
}

void SdlSoftwareWindowDevice::EndFrame() {
    m_software.EndFrame();
    const PixelSize size = m_software.ScreenSize();
    if (size.width <= 0 || size.height <= 0 || !EnsureTexture(size)) return;
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, nullptr, &locked, &pitch) != 0) return;
    SDL_ConvertPixels(size.width, size.height, kFrameOrder, m_software.Pixels().data(),
                      size.width * 4, m_textureFormat, locked, pitch);
    SDL_UnlockTexture(m_texture);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
}

std::optional<Image> SdlSoftwareWindowDevice::ReadPixels() {
    return m_software.ReadPixels();
}

PixelSize SdlSoftwareWindowDevice::ScreenSize() const {
    return OutputSize(m_renderer);
}

float SdlSoftwareWindowDevice::DpiScale() const {
    int windowW = 0, windowH = 0;
    if (m_window) SDL_GetWindowSize(m_window, &windowW, &windowH);
    const PixelSize size = ScreenSize();
    if (windowW <= 0 || size.width <= 0) return 1.0f;
    return static_cast<float>(size.width) / static_cast<float>(windowW);
}

}  // namespace Engine
