#pragma once
// ScrollRect: a scroll view. The content (a child of the viewport) moves with drags, horizontally
// and/or vertically, and keeps gliding after release (inertia: the speed decays by
// decelerationRate per second, in real time). The content stays clamped inside the viewport:
// it cannot be pulled past its edges, and a content smaller than the viewport stays at its start
// edge; when the content changes size it is brought back inside in the next LateUpdate. The
// viewport clips its children (it gets a RectMask2D). A drag that starts on a child
// with its own drag handler goes to that child and leaves the scroll view still.
// Thread safety: main thread only.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"

namespace Engine {
class RectTransform;
}  // namespace Engine

namespace Engine::UI {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    ScrollRect() = default;
    ScrollRect(const ScrollRect&) = default;

    /// The moving content.
    RectTransform* content() const { return m_content.Get(); }
    /// Sets the moving content.
    void SetContent(RectTransform* content);
    /// The clipping viewport (the scroll view's own rectangle when unset).
    RectTransform* viewport() const;
    /// Sets the viewport and gives it a RectMask2D.
    void SetViewport(RectTransform* viewport);
    /// Whether drags scroll horizontally.
    bool horizontal() const { return m_horizontal; }
    /// Sets horizontal scrolling.
    void SetHorizontal(bool on) { m_horizontal = on; }
    /// Whether drags scroll vertically.
    bool vertical() const { return m_vertical; }
    /// Sets vertical scrolling.
    void SetVertical(bool on) { m_vertical = on; }
    /// Whether the content glides after release.
    bool inertia() const { return m_inertia; }
    /// Sets the glide after release.
    void SetInertia(bool on) { m_inertia = on; }
    /// Fraction of the speed left after one second of gliding.
    float decelerationRate() const { return m_deceleration; }
    /// Sets the fraction of the speed left after one second.
    void SetDecelerationRate(float rate) { m_deceleration = rate; }
    /// Current glide speed in canvas units per second.
    Vector2 velocity() const { return m_velocity; }
    /// Sets the glide speed.
    void SetVelocity(Vector2 velocity) { m_velocity = velocity; }
    /// Stops the glide.
    void StopMovement() { m_velocity = {}; }
    /// 0 at the left end, 1 at the right end (0 when nothing to scroll).
    float horizontalNormalizedPosition() const;
    /// Scrolls to a horizontal fraction.
    void SetHorizontalNormalizedPosition(float value);
    /// 0 at the bottom end, 1 at the top end.
    float verticalNormalizedPosition() const;
    /// Scrolls to a vertical fraction.
    void SetVerticalNormalizedPosition(float value);

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void LateUpdate() override;
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }
    void OnCloned(const CloneMap& map) override;

private:
    Vector2 ScreenToViewport(Vector2 screen) const;
    Vector2 Limits(int axis) const;  // min and max anchored position of the content on an axis
    void MoveContentTo(Vector2 position);
    void KeepContentInside();  // clamps the scrolling axes after the content changed size

    ObjectRef<RectTransform> m_content;
    ObjectRef<RectTransform> m_viewport;
    bool m_horizontal = true;
    bool m_vertical = true;
    bool m_inertia = true;
    float m_deceleration = 0.135f;
    bool m_dragging = false;
    Vector2 m_velocity;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
    Vector2 m_prevPosition;
};

}  // namespace Engine::UI

// The same widgets by their older Engine-level names.
namespace Engine {
using UI::ScrollRect;
}  // namespace Engine
