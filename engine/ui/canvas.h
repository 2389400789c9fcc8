#pragma once
// Canvas: the root of a UI tree. Screen-space overlay canvases work in screen pixels and draw on
// top of everything; screen-space camera canvases are placed in the world in front of their
// camera (the main camera when none is set), so their elements have world positions the camera's
// ScreenToWorldPoint speaks of. Canvases draw in sort order whatever their mode (at equal orders
// camera ones first, then overlays, each in creation order). A root canvas sits on a scene root;
// its RectTransform is driven from the screen size and the CanvasScaler on the same object. A
// canvas further down (a panel's or a pop-up's own canvas) is nested: it keeps its layout and its
// root's render mode; with overrideSorting it draws (and is hit) in its own sort order among the
// canvases, carrying the alpha and raycast blocking of the canvas groups above it, otherwise it
// draws in place. CanvasScaler: ConstantPixelSize uses scaleFactor; ScaleWithScreenSize scales the
// reference resolution (1920x1080 by default) to the screen, matching width (0), height (1) or a
// blend, taken on a log scale: factor = 2^lerp(log2(w / refW), log2(h / refH), match). Thread
// safety: main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Behaviour {
public:
    Canvas() = default;
    Canvas(const Canvas&) = default;

    /// How the canvas is placed and drawn.
    RenderMode renderMode() const { return m_renderMode; }
    /// Sets how the canvas is placed and drawn.
    void SetRenderMode(RenderMode mode) { m_renderMode = mode; }
    /// Draw order among canvases (higher draws on top).
    int sortingOrder() const { return m_sortingOrder; }
    /// Sets the draw order among canvases.
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    /// Whether a nested canvas sorts on its own (root canvases always do).
    bool overrideSorting() const { return m_overrideSorting; }
    /// Sets whether a nested canvas sorts on its own.
    void SetOverrideSorting(bool on) { m_overrideSorting = on; }
    /// Whether no enabled canvas sits above it.
    bool isRootCanvas() const;
    /// The topmost enabled canvas at or above it.
    const Canvas* rootCanvas() const;
    /// Whether it is drawn as a canvas of its own (a root, or nested with overrideSorting).
    bool DrawsOnItsOwn() const { return isRootCanvas() || m_overrideSorting; }
    /// The camera a camera-mode canvas uses (nullptr: the main camera).
    Camera* worldCamera() const;
    /// Sets the camera of a camera-mode canvas.
    void SetWorldCamera(Camera* camera);
    /// The camera used for drawing this canvas, or nullptr for an overlay.
    Camera* EffectiveCamera() const;
    /// The scale from canvas units to screen pixels.
    float scaleFactor() const { return m_scaleFactor; }

    /// Places the root RectTransform from the screen and the scaler.
    void UpdateRoot();
    /// The matrix from world space to screen pixels for this canvas.
    Affine2D WorldToScreen() const;
    /// Every enabled canvas, in draw order.
    static std::vector<Canvas*> AllInDrawOrder();
    /// Updates every canvas root and layout group (done each frame before input and drawing).
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    ObjectRef<Camera> m_camera;
    float m_scaleFactor = 1;
    std::uint64_t m_order = 0;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Behaviour {
public:
    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler&) = default;

    /// How the scale is chosen.
    ScaleMode uiScaleMode() const { return m_mode; }
    /// Sets how the scale is chosen.
    void SetUiScaleMode(ScaleMode mode) { m_mode = mode; }
    /// The resolution the layout was made for.
    Vector2 referenceResolution() const { return m_reference; }
    /// Sets the resolution the layout was made for.
    void SetReferenceResolution(Vector2 resolution) { m_reference = resolution; }
    /// 0 matches the width, 1 the height.
    float matchWidthOrHeight() const { return m_match; }
    /// Sets the width/height blend (clamped to 0..1).
    void SetMatchWidthOrHeight(float match);
    /// The scale of ConstantPixelSize.
    float scaleFactor() const { return m_constantScale; }
    /// Sets the scale of ConstantPixelSize.
    void SetScaleFactor(float scale) { m_constantScale = scale; }

    /// The scale for a screen of this size.
    float ScaleFor(Vector2 screen) const;

    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

private:
    ScaleMode m_mode = ScaleMode::ScaleWithScreenSize;
    Vector2 m_reference{1920, 1080};
    float m_match = 0;
    float m_constantScale = 1;
};

}  // namespace Engine
