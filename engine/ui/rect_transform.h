#pragma once
// RectTransform: the placement of a UI element inside its parent's rectangle.
//   size            = sizeDelta + parent size * (anchorMax - anchorMin)
//   rect            = the element's box in its own space, the pivot at the origin
//   anchor point    = the point between the anchors (interpolated by the pivot) in the parent's
//                     rectangle, measured from the parent's pivot
//   anchoredPosition = where the pivot sits relative to the anchor point
// The base Transform's local position holds the anchored position (x, y) and the depth (z), so
// Transform::SetLocalPosition/localPosition on a RectTransform speak of the anchored position;
// with the anchors meeting at the parent's pivot (the usual centred layout) both agree with the
// parent-relative position. A RectTransform without a RectTransform parent has a zero-sized parent.
// Thread safety: main thread only.

#include <memory>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace Engine {

class RectTransform : public Transform {
public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    /// Lower-left anchor, as a fraction of the parent's rectangle.
    Vector2 anchorMin() const { return m_anchorMin; }
    /// Sets the lower-left anchor.
    void SetAnchorMin(Vector2 anchor) { m_anchorMin = anchor; }
    /// Upper-right anchor, as a fraction of the parent's rectangle.
    Vector2 anchorMax() const { return m_anchorMax; }
    /// Sets the upper-right anchor.
    void SetAnchorMax(Vector2 anchor) { m_anchorMax = anchor; }
    /// Sets both anchors.
    void SetAnchors(Vector2 min, Vector2 max);
    /// The pivot, as a fraction of the element's own rectangle.
    Vector2 pivot() const { return m_pivot; }
    /// Sets the pivot (the element's rectangle moves around the fixed pivot point).
    void SetPivot(Vector2 pivot) { m_pivot = pivot; }
    /// Size beyond what the anchors give.
    Vector2 sizeDelta() const { return m_sizeDelta; }
    /// Sets the size beyond what the anchors give.
    void SetSizeDelta(Vector2 size) { m_sizeDelta = size; }
    /// The pivot's position relative to the anchor point.
    Vector2 anchoredPosition() const { return localPosition().xy(); }
    /// Moves the pivot relative to the anchor point (keeps z).
    void SetAnchoredPosition(Vector2 position);
    /// Sets the size along one axis (0 x, 1 y) from the current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// The element's size in its own space.
    Vector2 Size() const;
    /// The element's box in its own space (the pivot at the origin).
    Rect rect() const;
    /// The four corners in world space (bottom-left, top-left, top-right, bottom-right).
    void GetWorldCorners(Vector3 corners[4]) const;
    /// The parent's RectTransform, or nullptr.
    RectTransform* parentRect() const;

    /// Places the element relative to the parent's rectangle.
    Affine2D LocalMatrix() const override;
    /// Takes the placement (and the rectangle fields when the other is a RectTransform).
    void CopyLocalFrom(const Transform& other) override;
    /// Copies the RectTransform.
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

    /// The element's RectTransform, adding one (replacing a plain Transform) when missing.
    static RectTransform* Of(GameObject* object);

private:
    Vector2 AnchorPoint() const;

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100, 100};
};

}  // namespace Engine
