/*
 * Keeps one state record per pointer id and drives it through press, move and release. Process
 * updates position and delta, then hands the record to Press, Move or Release, which choose
 * receivers with GetEventHandler and call them through ExecuteEvent. Press stores the press and
 * drag receivers that Move and Release rely on, and Release clears them. Hit tests walk the
 * renderer's element list backwards, so the last element wins.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_renderer.h"

namespace Engine {
namespace {
struct State {
    std::vector<PointerEventData> pointers;
    int threshold = 10;
};

// One per process: the pointers over the one screen, kept from frame to frame.
State& eventSystemState() {
    static State s;
    return s;
}

// Adds a state for an unknown id. The returned reference holds only until the vector grows or is
// cleared.
PointerEventData& PointerFor(int id) {
    auto& pointers = eventSystemState().pointers;
    for (auto& p : pointers) {
        if (p.pointerId == id) return p;
    }
    pointers.push_back(PointerEventData{});
    pointers.back().pointerId = id;
    return pointers.back();
}

// The handle is checked before the graphic is dereferenced. The clip is in screen pixels, while
// the rectangle and the graphic's own test need the point in local space.
bool Hits(const UiElement& element, Vector2 screen) {
    if (!element.raycastable || !element.handle) return false;
    if (element.hasClip && !element.clip.Contains(screen)) return false;
    const Vector2 local = element.toScreen.Inverse().Apply(screen);
    if (!element.local.Contains(local)) return false;
    return element.graphic->IsRaycastLocationValid(local);
}

void Press(PointerEventData& data) {
    data.pressed = true;
    data.pressPosition = data.position;
    data.delta = {};
    data.dragging = false;
    data.eligibleForClick = true;
    GameObject* hit = EventSystem::Raycast(data.position);
    data.pointerCurrentRaycast = ObjectRef<GameObject>(hit);
    GameObject* pressed = GetEventHandler<IPointerDownHandler>(hit);
    if (pressed) {
        ExecuteEvent<IPointerDownHandler>(pressed, [&](auto& h) { h.OnPointerDown(data); });
    } else {
        // With no down handler the click handler's object counts as pressed, so Release can still
        // match it for a click.
        pressed = GetEventHandler<IPointerClickHandler>(hit);
    }
    data.pointerPress = ObjectRef<GameObject>(pressed);
    GameObject* drag = GetEventHandler<IDragHandler>(hit);
    data.pointerDrag = ObjectRef<GameObject>(drag);
    ExecuteEvent<IInitializePotentialDragHandler>(
        drag, [&](auto& h) { h.OnInitializePotentialDrag(data); });
}

void Move(PointerEventData& data) {
    if (!data.pressed) return;
    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    if (!data.dragging) {
        const float moved = Vector2::Distance(data.position, data.pressPosition);
        // Distance runs from the press point, not the previous event: at threshold 10, 9.9 pixels
        // waits and exactly 10 begins the drag.
        if (moved < static_cast<float>(eventSystemState().threshold)) return;
        ExecuteEvent<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(data); });
        data.dragging = true;
        GameObject* pressed = data.pointerPress.Get();
        // When one object takes both press and drag, the press survives and a click may follow the
        // drag. Otherwise up goes out here and the reference is cleared, so Release sends no
        // second up.
        if (pressed && pressed != drag) {
            ExecuteEvent<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(data); });
            data.eligibleForClick = false;
            data.pointerPress.Reset();
        }
    }
    ExecuteEvent<IDragHandler>(data.pointerDrag.Get(), [&](auto& h) { h.OnDrag(data); });
}

void Release(PointerEventData& data) {
    if (!data.pressed) return;
    GameObject* hit = EventSystem::Raycast(data.position);
    data.pointerCurrentRaycast = ObjectRef<GameObject>(hit);
    GameObject* pressed = data.pointerPress.Get();
    ExecuteEvent<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(data); });
    // An object that took the down but has no click handler gets no click, even if a parent has
    // one.
    if (pressed && data.eligibleForClick && GetEventHandler<IPointerClickHandler>(hit) == pressed) {
        ExecuteEvent<IPointerClickHandler>(pressed, [&](auto& h) { h.OnPointerClick(data); });
    }
    if (data.dragging) {
        ExecuteEvent<IEndDragHandler>(data.pointerDrag.Get(), [&](auto& h) { h.OnEndDrag(data); });
    }
    // Cleared after the callbacks, so up, click and end-drag handlers still see the flags and
    // references of the gesture.
    data.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.pointerDrag.Reset();
}
}  // namespace

void EventSystem::Process(const InputEvent& event) {
    if (event.type != InputEventType::PointerDown && event.type != InputEventType::PointerMove &&
        event.type != InputEventType::PointerUp) {
        return;
    }
    PointerEventData& data = PointerFor(event.pointerId);
    // Must precede the position update, which overwrites the previous point.
    data.delta = event.screenPosition - data.position;
    data.position = event.screenPosition;
    if (event.type == InputEventType::PointerDown) {
        // A second down without an up first finishes the earlier press, at the new position.
        if (data.pressed) Release(data);
        Press(data);
    } else if (event.type == InputEventType::PointerMove) {
        Move(data);
    } else {
        Release(data);
    }
}

GameObject* EventSystem::Raycast(Vector2 screen) {
    const auto& elements = UiRenderer::Elements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (Hits(*it, screen)) return it->graphic->gameObject();
    }
    return nullptr;
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<UI::Graphic*>& hits) {
    hits.clear();
    const auto& elements = UiRenderer::Elements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (Hits(*it, screen)) hits.push_back(it->graphic);
    }
}

bool EventSystem::IsPointerOverGameObject() {
    const PointerEventData* primary = Pointer(0);
    return primary && Raycast(primary->position) != nullptr;
}

int EventSystem::pixelDragThreshold() {
    return eventSystemState().threshold;
}

// Negative values become 0, which lets the first move event of a press begin the drag.
void EventSystem::SetPixelDragThreshold(int pixels) {
    eventSystemState().threshold = std::max(0, pixels);
}

const PointerEventData* EventSystem::Pointer(int pointerId) {
    for (const auto& p : eventSystemState().pointers) {
        if (p.pointerId == pointerId) return &p;
    }
    return nullptr;
}

// The drag threshold is kept.
void EventSystem::Reset() {
    eventSystemState().pointers.clear();
}

}  // namespace Engine
