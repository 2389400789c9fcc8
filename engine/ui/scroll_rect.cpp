/*
 * Moves a content rectangle within a viewport by dragging, gliding or setting a normalized
 * position. A drag records its start in OnBeginDrag and places the content in OnDrag, while
 * LateUpdate measures the speed that drives the glide once OnEndDrag clears the dragging flag.
 * These moves go through MoveContentTo, which clamps to the range from Limits and kills the speed
 * on an axis that hits its end. When nothing is moving, LateUpdate only brings the content back
 * into range.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Engine::UI {

void ScrollRect::SetContent(RectTransform* content) {
    m_content = ObjectRef<RectTransform>(content);
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* view = m_viewport.Get()) return view;
    // Of may add a RectTransform to this object, so even this const getter can change it.
    return RectTransform::Of(gameObject());
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    m_viewport = ObjectRef<RectTransform>(viewport);
    if (viewport && !viewport->GetComponent<RectMask2D>()) {
        viewport->gameObject()->AddComponent<RectMask2D>();
    }
}

Vector2 ScrollRect::ScreenToViewport(Vector2 screen) const {
    // The viewport's space through the canvas that draws it.
    const Canvas* canvas = GetComponentInParent<Canvas>();
    const Affine2D worldToScreen = canvas ? canvas->WorldToScreen() : Affine2D{};
    // Inverting the whole chain gives pointer positions in viewport units, so drag distances match
    // anchored positions whatever the canvas scale.
    const Affine2D toScreen = worldToScreen * viewport()->localToWorldMatrix();
    return toScreen.Inverse().Apply(screen);
}

// Callers must check that the content exists, since it is dereferenced here. Its box is compared
// directly with the viewport's, which works only when it is a direct child of the viewport.
Vector2 ScrollRect::Limits(int axis) const {
    // The content moves inside the viewport: its edges may not come inside the viewport's edges.
    const RectTransform* content = m_content.Get();
    const Rect view = viewport()->rect();
    const Rect box = content->rect();
    const Vector2 position = content->anchoredPosition();
    // The content's rectangle in viewport space for its current position (no rotation or scale
    // between them in a scroll view).
    const Affine2D local = content->LocalMatrix();
    const Vector2 lo = local.Apply({box.x, box.y});
    const Vector2 hi = local.Apply({box.xMax(), box.yMax()});
    const float viewLo = axis == 0 ? view.x : view.y;
    const float viewHi = axis == 0 ? view.xMax() : view.yMax();
    const float contentLo = axis == 0 ? lo.x : lo.y;
    const float contentHi = axis == 0 ? hi.x : hi.y;
    const float current = axis == 0 ? position.x : position.y;
    const float shiftToLo = viewLo - contentLo;  // moves the content's low edge onto the view's
    const float shiftToHi = viewHi - contentHi;
    if (contentHi - contentLo <= viewHi - viewLo) {
        // Smaller than the viewport: pinned to the start (left, or top for vertical lists).
        const float pinned = axis == 0 ? current + shiftToLo : current + shiftToHi;
        return {pinned, pinned};
    }
    // x is the minimum and y the maximum, the order std::clamp needs. A view from -100 to 100 and
    // content from -250 to 250 at position 0 give shifts of 150 and -150, so the range is -150 to
    // 150. Moving the content changes current and the shifts by opposite amounts, leaving the
    // range the same.
    return {current + shiftToHi, current + shiftToLo};
}

void ScrollRect::MoveContentTo(Vector2 position) {
    RectTransform* content = m_content.Get();
    if (!content) return;
    const Vector2 old = content->anchoredPosition();
    // A disabled axis takes its old coordinate, so only the clamp below can shift it.
    if (!m_horizontal) position.x = old.x;
    if (!m_vertical) position.y = old.y;
    content->SetAnchoredPosition(position);
    const Vector2 limitsX = Limits(0), limitsY = Limits(1);
    const Vector2 clamped{std::clamp(position.x, limitsX.x, limitsX.y),
                          std::clamp(position.y, limitsY.x, limitsY.y)};
    // Without this the glide would keep pushing against an edge it has already reached.
    if (clamped.x != position.x) m_velocity.x = 0;
    if (clamped.y != position.y) m_velocity.y = 0;
    content->SetAnchoredPosition(clamped);
}

void ScrollRect::KeepContentInside() {
    RectTransform* content = m_content.Get();
    const Vector2 position = content->anchoredPosition();
    Vector2 clamped = position;
    if (m_horizontal) {
        const Vector2 limits = Limits(0);
        clamped.x = std::clamp(position.x, limits.x, limits.y);
    }
    if (m_vertical) {
        const Vector2 limits = Limits(1);
        clamped.y = std::clamp(position.y, limits.x, limits.y);
    }
    if (clamped != position) content->SetAnchoredPosition(clamped);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Stops a running glide without waiting for OnBeginDrag.
    m_velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!m_content || !CanvasGroup::AllowsInteraction(gameObject())) return;
    m_dragging = true;
    // Starting from the press position, not the current one, makes the first OnDrag include the
    // distance covered before the drag was recognised.
    m_pointerStart = ScreenToViewport(data.pressPosition);
    m_contentStart = m_content->anchoredPosition();
    // Seeds the speed measurement, so the first LateUpdate of the drag does not see a jump from an
    // old position.
    m_prevPosition = m_contentStart;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!m_dragging || !m_content) return;
    const Vector2 pointer = ScreenToViewport(data.position);
    // Measured from the start, not added up per event, so overshoot is not lost: with a limit of
    // 150, a pointer 200 along holds the content at 150 until it comes back below that.
    MoveContentTo(m_contentStart + (pointer - m_pointerStart));
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    m_dragging = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = m_content.Get();
    if (!content) return;
    const float dt = static_cast<float>(Time::unscaledDeltaTime());
    // Also protects the division by dt below.
    if (dt <= 0) return;
    if (m_dragging) {
        // Speed follows the drag, smoothed, so a release keeps the recent motion.
        const Vector2 now = content->anchoredPosition();
        const Vector2 speed = (now - m_prevPosition) / dt;
        // At dt 0.02 the blend is 0.2, so a drag at 500 units per second lifts the speed from 0 to
        // 100 in one frame. The cap stops long frames from overshooting the measured speed.
        m_velocity = Vector2::Lerp(m_velocity, speed, std::min(1.0f, dt * 10));
        m_prevPosition = now;
        return;
    }
    if (!m_inertia || m_velocity == Vector2{}) {
        m_velocity = {};
        KeepContentInside();
        return;
    }
    // The power makes the decay independent of frame rate: two steps of 0.5 s leave the same 0.135
    // of the speed as one step of 1 s.
    const float decay = std::pow(m_deceleration, dt);
    m_velocity = m_velocity * decay;
    // Exponential decay would never quite reach zero, so speeds below one unit per second are cut
    // off.
    if (std::abs(m_velocity.x) < 1) m_velocity.x = 0;
    if (std::abs(m_velocity.y) < 1) m_velocity.y = 0;
    MoveContentTo(content->anchoredPosition() + m_velocity * dt);
}

float ScrollRect::horizontalNormalizedPosition() const {
    if (!m_content) return 0;
    const Vector2 limits = Limits(0);
    if (limits.y - limits.x <= 0) return 0;
    // Content at its max position shows the left end.
    return (limits.y - m_content->anchoredPosition().x) / (limits.y - limits.x);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    if (!m_content) return;
    const Vector2 limits = Limits(0);
    const Vector2 p = m_content->anchoredPosition();
    // Inverts the getter: with limits -150 and 150, a value of 0.25 gives position 75. With
    // horizontal scrolling off, MoveContentTo discards the requested x.
    MoveContentTo({limits.y - std::clamp(value, 0.0f, 1.0f) * (limits.y - limits.x), p.y});
}

float ScrollRect::verticalNormalizedPosition() const {
    if (!m_content) return 0;
    const Vector2 limits = Limits(1);
    if (limits.y - limits.x <= 0) return 0;
    // At its maximum y the content is raised until its bottom edge meets the view's, which gives
    // 0; the minimum shows the top and gives 1.
    return (limits.y - m_content->anchoredPosition().y) / (limits.y - limits.x);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    if (!m_content) return;
    const Vector2 limits = Limits(1);
    const Vector2 p = m_content->anchoredPosition();
    MoveContentTo({p.x, limits.y - std::clamp(value, 0.0f, 1.0f) * (limits.y - limits.x)});
}

void ScrollRect::OnCloned(const CloneMap& map) {
    // The defaulted copy constructor carries over the source's references, so they go through the
    // map to keep the clone from scrolling the source's content.
    map.Remap(m_content);
    map.Remap(m_viewport);
}

}  // namespace Engine::UI
