#pragma once
// Two layout components that keep the screens whole on any display:
//   SafeAreaFitter   stretches its object over the screen's safe area (a notch or rounded
//                    corners stay outside), so whatever matters is laid out inside it; asked
//                    to, it also leaves out the ad banner's band (the screens a banner shows
//                    over keep every button, piece and tray clear of it);
//   ScreenMatchFitter makes the canvas scaler on its object keep the whole reference resolution
//                    in view: it matches the height on screens wider than the reference and the
//                    width on narrower ones, so a layout made for 1920x1080 is never cut and the
//                    extra room goes to the sides (20:9) or above and below (4:3).
// Both apply themselves when they wake and on each frame after.
// Thread safety: main thread only.

#include "engine/core/component.h"

class SafeAreaFitter : public Engine::Cloneable<SafeAreaFitter> {
public:
    /// With `keepClearOfBanner` the banner's band (kept while a banner view exists, shown or
    /// hidden) is left out too.
    explicit SafeAreaFitter(bool keepClearOfBanner = false)
        : m_keepClearOfBanner(keepClearOfBanner) {}
    void Awake() override { Apply(); }
    void Update() override { Apply(); }

    /// The screen rectangle (pixels, origin bottom-left) that the fitter lays its object on.
    Engine::Rect Room() const { return RoomOf(m_keepClearOfBanner); }
    /// The safe area, without the banner's band when `keepClearOfBanner`.
    static Engine::Rect RoomOf(bool keepClearOfBanner);

private:
    void Apply();
    bool m_keepClearOfBanner;
};

class ScreenMatchFitter : public Engine::Cloneable<ScreenMatchFitter> {
public:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

/// Keeps its object filling its parent while drawn at `scale` (its local size is the parent's
/// divided by the scale), so a layout made larger than the room it gets is shown whole.
class ScaledFill : public Engine::Cloneable<ScaledFill> {
public:
    explicit ScaledFill(float scale = 1.0f) : m_scale(scale > 0 ? scale : 1.0f) {}
    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
    float m_scale;
};

/// Keeps its object's Image covering the parent with the sprite's proportions (the picture is
/// cropped at two edges instead of stretched), centred.
class CoverFill : public Engine::Cloneable<CoverFill> {
public:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

/// Keeps its object, a child of something laid out inside a SafeAreaFitter, reaching out past
/// the safe area's left, right and top edges to the screen's (a header bar's art under a notch),
/// and past the bottom edge too when asked (a panel's dim or backdrop, which covers the screen).
class SafeAreaBleed : public Engine::Cloneable<SafeAreaBleed> {
public:
    explicit SafeAreaBleed(bool bottom = false) : m_bottom(bottom) {}
    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
    bool m_bottom;
};
