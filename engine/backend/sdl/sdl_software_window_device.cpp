// A window drawn by the engine's software renderer (see the header).
//
// Implemented features:
//  [x] The frame copied into the window surface in its pixel format, and only the area the UI
//      says changed (SetChangedArea) where the surface already holds the rest.
//  [x] Follows the window's size in pixels (resizes) at the start of each frame.
//  [x] Read-back of the last frame at any time.
// Limitations:
//  [ ] No vsync: the frame loop paces frames to the display's rate.

#include "engine/backend/sdl/sdl_software_window_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace Engine {

namespace {

// The frame's byte order R, G, B, A as an SDL format (little-endian machines).
constexpr Uint32 kFrameOrder = SDL_PIXELFORMAT_ABGR8888;

// The rows and columns of a frame of `size` that `area` (y up) touches, y down.
SDL_Rect PixelBox(const Rect& area, PixelSize size) {
    const int x0 = std::clamp(static_cast<int>(std::floor(area.x)), 0, size.width);
    const int x1 = std::clamp(static_cast<int>(std::ceil(area.xMax())), 0, size.width);
    const int y0 =
        std::clamp(static_cast<int>(std::floor(size.height - area.yMax())), 0, size.height);
    const int y1 = std::clamp(static_cast<int>(std::ceil(size.height - area.y)), 0, size.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

SdlSoftwareWindowDevice::SdlSoftwareWindowDevice(SDL_Window* window)
    : m_window(window), m_software(PixelSize{}) {
    m_software.Resize(ScreenSize());
    m_software.SetDpiScale(DpiScale());
}

void SdlSoftwareWindowDevice::BeginFrame(Color clearColor) {
    const PixelSize size = ScreenSize();
    if (size != m_software.ScreenSize()) {
        m_software.Resize(size);
        m_wholeFrame = true;
    }
    m_software.SetDpiScale(DpiScale());
    m_software.BeginFrame(clearColor);
}

void SdlSoftwareWindowDevice::Submit(const DrawList& list) {
    m_software.Submit(list);
}

void SdlSoftwareWindowDevice::EndFrame() {
    m_software.EndFrame();
    const auto changed = std::exchange(m_changed, std::nullopt);
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) {
        if (!m_failed) {
            Log::Error(std::string("RENDER: the window's surface cannot be had: ") +
                       SDL_GetError());
        }
        m_failed = true;
        return;
    }
    const PixelSize size = m_software.ScreenSize();
    // A surface of another size is a new one (SDL makes it anew on a resize): it needs it all.
    if (surface->w != size.width || surface->h != size.height) return;
    SDL_Rect box{0, 0, size.width, size.height};
    if (changed && !m_wholeFrame) box = PixelBox(*changed, size);
    m_wholeFrame = false;
    if (box.w <= 0 || box.h <= 0) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const std::uint32_t* from =
        m_software.Pixels().data() + static_cast<std::ptrdiff_t>(box.y) * size.width + box.x;
    auto* to = static_cast<std::uint8_t*>(surface->pixels) +
               static_cast<std::ptrdiff_t>(box.y) * surface->pitch +
               static_cast<std::ptrdiff_t>(box.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(box.w, box.h, kFrameOrder, from, size.width * 4, surface->format->format, to,
                      surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurfaceRects(m_window, &box, 1);
}

std::optional<Image> SdlSoftwareWindowDevice::ReadPixels() {
    return m_software.ReadPixels();
}

PixelSize SdlSoftwareWindowDevice::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(m_window, &w, &h);
    return {w, h};
}

float SdlSoftwareWindowDevice::DpiScale() const {
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(m_window, &windowW, &windowH);
    const PixelSize size = ScreenSize();
    if (windowW <= 0 || size.width <= 0) return 1.0f;
    return static_cast<float>(size.width) / static_cast<float>(windowW);
}

}  // namespace Engine
