#pragma once
// A window's frames drawn by the engine's software renderer and shown through the window's own
// surface (SDL's framebuffer: shared memory with the X server), with no SDL renderer at all:
// what a window without a GPU uses. SDL's renderer on llvmpipe, or its own software renderer,
// spends several times the CPU on the same frame, most of it copying the whole frame through
// the GPU emulation; here only the part that changed is copied to the window. Where the frames
// go is a FrameOutput: the window's surface unless another is given (a browser's canvas).
// Thread safety: main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/backend/software/software_render_device.h"
#include "engine/media/render_device.h"

struct SDL_Window;

namespace Engine {

/// Where a software-drawn frame is shown.
class FrameOutput {
public:
    virtual ~FrameOutput() = default;
    /// Shows `box` of `frame` (`size.width` words a row, bytes R, G, B, A); false when the
    /// screen cannot take a frame of that size yet, so the next frame is sent whole.
    virtual bool Show(const std::uint32_t* frame, PixelSize size, const FrameBox& box) = 0;
};

class SdlSoftwareWindowDevice final : public RenderDevice {
public:
    /// Shows frames in the window (borrowed; it must outlive this device), which must have no
    /// SDL renderer, through `output`, or the window's surface when none is given.
    explicit SdlSoftwareWindowDevice(SDL_Window* window,
                                     std::unique_ptr<FrameOutput> output = nullptr);
    SdlSoftwareWindowDevice(const SdlSoftwareWindowDevice&) = delete;
    SdlSoftwareWindowDevice& operator=(const SdlSoftwareWindowDevice&) = delete;

    /// Starts a frame at the window's size in pixels (a resize takes effect here); with a
    /// changed area given, only that part is drawn.
    void BeginFrame(Color clearColor) override;
    void Submit(const DrawList& list) override;
    /// Copies the frame (the changed area where one was given) to the window and shows it.
    void EndFrame() override;
    /// The last frame drawn (any time: it is kept in memory).
    std::optional<Image> ReadPixels() override;
    PixelSize ScreenSize() const override;
    float DpiScale() const override;
    int CachedTextureCount() const override { return m_software.CachedTextureCount(); }
    void TrimTextureCache(int frames) override { m_software.TrimTextureCache(frames); }
    void SetChangedArea(const Rect& area) override { m_changed = area; }

    /// The renderer drawing the frames.
    SoftwareRenderDevice& Software() { return m_software; }

private:
    SDL_Window* m_window = nullptr;
    std::unique_ptr<FrameOutput> m_output;
    SoftwareRenderDevice m_software;
    std::optional<Rect> m_changed;  // this frame's changed area (screen pixels, y up)
    bool m_wholeFrame = true;       // the output needs the whole frame (new or resized screen)
};

}  // namespace Engine
