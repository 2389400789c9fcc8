#pragma once
// The interface a rendering backend implements (SDL window, headless software surface).
// A frame is BeginFrame, any number of Submit calls (drawn in order), then EndFrame.
// Thread safety: main thread only.

#include <optional>
#include <utility>

#include "engine/core/math.h"
#include "engine/media/image.h"

namespace Engine {

class DrawList;

/// A size in whole pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    /// Starts a frame, clearing the screen to a colour.
    virtual void BeginFrame(Color clearColor) = 0;
    /// Draws the list's commands in order over what is drawn already.
    virtual void Submit(const DrawList& list) = 0;
    /// Ends the frame and shows it (on a window) or keeps it readable (headless).
    virtual void EndFrame() = 0;
    /// The current frame's pixels (call before EndFrame on a window, any time headless); empty
    /// when the backend cannot read back.
    virtual std::optional<Image> ReadPixels() = 0;
    /// Drawable size in pixels.
    virtual PixelSize ScreenSize() const = 0;
    /// Drawable pixels per window point (1 without HiDPI).
    virtual float DpiScale() const = 0;
    /// Number of textures the backend keeps state or a copy for (for tests and statistics).
    virtual int CachedTextureCount() const = 0;
    /// Frees cached copies of textures that were not drawn in the last `frames` frames.
    virtual void TrimTextureCache(int frames) = 0;

    /// Says which part of the frame about to be drawn (BeginFrame next) can differ from the
    /// last one, in screen pixels (y up); the rest is drawn as it was. A window may show only
    /// that part anew. Without a call, the whole frame may differ.
    virtual void SetChangedArea(const Rect& area) { (void)area; }
    /// Notes that the frame last shown is gone from the screen (a window was uncovered), so
    /// the next one must be drawn even if nothing in it changed.
    void MarkFrameLost() { m_frameLost = true; }
    /// Whether the frame was lost since the last call (and forgets it).
    bool TakeFrameLost() { return std::exchange(m_frameLost, false); }

private:
    bool m_frameLost = true;  // a new device shows nothing yet
};

}  // namespace Engine
