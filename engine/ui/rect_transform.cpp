/*
 * Computes a UI element's size, box and matrix from its anchors, pivot, size delta and parent
 * rectangle. None of these results is cached: Size climbs the chain of RectTransform parents on
 * each call, rect builds on Size, and LocalMatrix adds the anchor point to the stored local
 * position. A change to a parent's size therefore reaches its children at their next query.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"

namespace Engine {

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    m_anchorMin = min;
    m_anchorMax = max;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    SetLocalPosition({position.x, position.y, localPosition().z});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* up = parentRect();
    const Vector2 parentSize = up ? up->Size() : Vector2{};
    if (axis == 0) {
        // Inverts the sum in Size: a width of 300 under a 400 wide parent with anchors 0 and 1
        // stores -100.
        m_sizeDelta.x = size - parentSize.x * (m_anchorMax.x - m_anchorMin.x);
    } else {
        m_sizeDelta.y = size - parentSize.y * (m_anchorMax.y - m_anchorMin.y);
    }
}

RectTransform* RectTransform::parentRect() const {
    return dynamic_cast<RectTransform*>(parent());
}

Vector2 RectTransform::Size() const {
    const RectTransform* up = parentRect();
    if (!up) return m_sizeDelta;
    const Vector2 parentSize = up->Size();
    return {m_sizeDelta.x + parentSize.x * (m_anchorMax.x - m_anchorMin.x),
            m_sizeDelta.y + parentSize.y * (m_anchorMax.y - m_anchorMin.y)};
}

Rect RectTransform::rect() const {
    const Vector2 size = Size();
    // With pivot (0.5, 0.5) and size 100 by 40, the box starts at (-50, -20).
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorPoint() const {
    const RectTransform* up = parentRect();
    if (!up) return {};
    const Rect parentRect = up->rect();
    const Vector2 lo{parentRect.x + parentRect.width * m_anchorMin.x,
                     parentRect.y + parentRect.height * m_anchorMin.y};
    const Vector2 hi{parentRect.x + parentRect.width * m_anchorMax.x,
                     parentRect.y + parentRect.height * m_anchorMax.y};
    // For a 400 wide parent with a centred pivot, anchors 0 and 1 give lo -200 and hi 200; a pivot
    // x of 0.25 then lands at -100.
    return {lo.x + (hi.x - lo.x) * m_pivot.x, lo.y + (hi.y - lo.y) * m_pivot.y};
}

Affine2D RectTransform::LocalMatrix() const {
    return Affine2D::TRS(AnchorPoint() + localPosition().xy(), localEulerAngles().z,
                         localScale().xy());
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    const Affine2D world = localToWorldMatrix();
    // The 2D matrix carries no depth, so all four corners share the pivot's z.
    const float z = position().z;
    const Vector2 local[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = world.Apply(local[i]);
        corners[i] = {p.x, p.y, z};
    }
}

void RectTransform::CopyLocalFrom(const Transform& other) {
    Transform::CopyLocalFrom(other);
    const auto* rect = dynamic_cast<const RectTransform*>(&other);
    // A plain Transform has no rectangle fields to give, so this element keeps its own.
    if (!rect) return;
    m_anchorMin = rect->m_anchorMin;
    m_anchorMax = rect->m_anchorMax;
    m_pivot = rect->m_pivot;
    m_sizeDelta = rect->m_sizeDelta;
}

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* rect = dynamic_cast<RectTransform*>(object->transform())) return rect;
    return object->AddComponent<RectTransform>();
}

}  // namespace Engine
