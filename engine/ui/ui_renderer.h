#pragma once
// Turns the scene into the frame's draw list and the list of hittable UI elements.
// Collect walks every canvas in draw order (camera canvases, then overlays, each by sort order),
// depth first in sibling order, carrying each element's local-to-screen matrix, the alpha and
// raycast blocking of its canvas groups and the clip of its RectMask2D ancestors. The element
// list it leaves behind is what the event system raycasts, from the last (topmost) down.
// Draw order of a frame: sprite renderers (and canvas-less graphics such as world particles)
// through the main camera, then the canvases. A frame that would draw what is on screen already
// is not drawn again.
// Thread safety: main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/media/draw_list.h"

namespace Engine {

class GameObject;
namespace UI {
class Graphic;
}

/// One graphic as collected this frame.
struct UiElement {
    UI::Graphic* graphic = nullptr;
    Handle handle;      // the graphic's handle, so a graphic gone since is skipped
    Affine2D toScreen;  // local space to screen pixels
    Rect local;         // the element's rectangle in local space
    bool hasClip = false;
    Rect clip;                 // screen pixels
    bool raycastable = false;  // raycastTarget and every canvas group lets rays through
};

class UiRenderer {
public:
    /// Updates canvases and layouts and collects the elements (and their quads into `list`
    /// when given, with visibility callbacks).
    static void Collect(DrawList* list);
    /// The elements of the last Collect, in draw order.
    static const std::vector<UiElement>& Elements();
    /// Builds this frame's draw list: world renderers, then canvases.
    static void BuildFrame(DrawList& list);
    /// Render phase: builds the frame and draws it on the installed render device (if any),
    /// unless it is the frame the device shows already (the same quads, textures at the same
    /// versions, clear colour and size) and no screenshot waits: a still screen costs no drawing.
    static void RenderFrame();
    /// Frames the render device has drawn since the process started (statistics and tests).
    static std::uint64_t FramesDrawn();
    /// The list drawn by the last RenderFrame.
    static const DrawList& LastFrame();
    /// Saves the next rendered frame as PNG (read before the frame is presented); the callback
    /// hears whether it worked and why not.
    static void RequestScreenshot(std::filesystem::path path,
                                  std::function<void(bool, const std::string&)> done);
    /// Whether a screenshot is waiting for the next frame.
    static bool ScreenshotPending();
};

}  // namespace Engine
