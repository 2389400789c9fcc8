// A window drawn by the engine's software renderer (see the header).
//
// Implemented features:
//  [x] Only the area the UI says changed (SetChangedArea) is drawn and shown where the output
//      already holds the rest; by default it is copied into the window surface in its pixel
//      format.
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
FrameBox PixelBox(const Rect& area, PixelSize size) {
    const int x0 = std::clamp(static_cast<int>(std::floor(area.x)), 0, size.width);
    const int x1 = std::clamp(static_cast<int>(std::ceil(area.xMax())), 0, size.width);
    const int y0 =
        std::clamp(static_cast<int>(std::floor(size.height - area.yMax())), 0, size.height);
    const int y1 = std::clamp(static_cast<int>(std::ceil(size.height - area.y)), 0, size.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The window's own surface (SDL's framebuffer).
class WindowSurfaceOutput final : public FrameOutput {
public:
    explicit WindowSurfaceOutput(SDL_Window* window) : m_window(window) {}

    bool Show(const std::uint32_t* frame, PixelSize size, const FrameBox& box) override {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (!surface) {
            if (!m_failed) {
                Log::Error(std::string("RENDER: the window's surface cannot be had: ") +
                           SDL_GetError());
            }
            m_failed = true;
            return false;
        }
        // A surface of another size is a new one (SDL makes it anew on a resize): it needs it all.
        if (surface->w != size.width || surface->h != size.height) return false;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        const std::uint32_t* from = frame + static_cast<std::ptrdiff_t>(box.y) * size.width + box.x;
        auto* to = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(box.y) * surface->pitch +
                   static_cast<std::ptrdiff_t>(box.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(box.width, box.height, kFrameOrder, from, size.width * 4,
                          surface->format->format, to, surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        const SDL_Rect rect{box.x, box.y, box.width, box.height};
        SDL_UpdateWindowSurfaceRects(m_window, &rect, 1);
        return true;
    }

private:
    SDL_Window* m_window;
    bool m_failed = false;  // the window surface could not be had (logged once)
};

}  // namespace

SdlSoftwareWindowDevice::SdlSoftwareWindowDevice(SDL_Window* window,
                                                 std::unique_ptr<FrameOutput> output)
    : m_window(window),
      m_output(output ? std::move(output) : std::make_unique<WindowSurfaceOutput>(window)),
      m_software(PixelSize{}) {
    m_software.Resize(ScreenSize());
    m_software.SetDpiScale(DpiScale());
}

void SdlSoftwareWindowDevice::BeginFrame(Color clearColor) {
    const PixelSize size = ScreenSize();
    const bool resized = size != m_software.ScreenSize();
    if (resized) {
        m_software.Resize(size);
        m_wholeFrame = true;
    }
    m_software.SetDpiScale(DpiScale());
    // The buffer holds the last frame whole (unless resized), so the changed area is all there
    // is to draw.
    if (m_changed && !resized) m_software.DrawNextFrameOnlyIn(PixelBox(*m_changed, size));
    m_software.BeginFrame(clearColor);
}

void SdlSoftwareWindowDevice::Submit(const DrawList& list) {
    m_software.Submit(list);
}

void SdlSoftwareWindowDevice::EndFrame() {
    m_software.EndFrame();
    const auto changed = std::exchange(m_changed, std::nullopt);
    const PixelSize size = m_software.ScreenSize();
    FrameBox box{0, 0, size.width, size.height};
    if (changed && !m_wholeFrame) box = PixelBox(*changed, size);
    if (box.width <= 0 || box.height <= 0) return;
    if (m_output->Show(m_software.Pixels().data(), size, box)) m_wholeFrame = false;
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
