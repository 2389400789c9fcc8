#pragma once
// The event system: turns pointer events into UI events. A press raycasts the UI elements of
// the frame from the topmost down (graphics with raycastTarget, inside their clip, passing the
// graphic's own test such as an alpha threshold, under canvas groups that let rays through) and
// sends down to the nearest down handler up from the hit (the click handler takes the press when
// there is none); the nearest drag handler hears initialise-potential-drag. Moving past the drag
// threshold (10 pixels by default) begins the drag; when the drag's object is not the pressed
// one, the press is cancelled (up, no click). A release sends up, then click when the nearest
// click handler under the pointer is the pressed object and no drag took the press, then end-drag.
// Each pointerId has its own state, so several fingers work at once.
// Thread safety: main thread only.

#include <vector>

#include "engine/core/input_queue.h"
#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"

namespace Engine {

class GameObject;
namespace UI {
class Graphic;
}

class EventSystem {
public:
    /// Takes one pointer event (down, move, up); others are ignored.
    static void Process(const InputEvent& event);
    /// The topmost hit object at a screen point, or nullptr (uses the last collected elements).
    static GameObject* Raycast(Vector2 screen);
    /// Every hit graphic at a screen point, topmost first.
    static void RaycastAll(Vector2 screen, std::vector<UI::Graphic*>& hits);
    /// Whether the primary pointer is over a UI element.
    static bool IsPointerOverGameObject();
    /// Pixels a pressed pointer must move before a drag begins.
    static int pixelDragThreshold();
    /// Sets the drag threshold in pixels.
    static void SetPixelDragThreshold(int pixels);
    /// The state of a pointer, or nullptr when it never went down.
    static const PointerEventData* Pointer(int pointerId);
    /// Forgets every pointer's state (a fresh engine).
    static void Reset();
};

/// Calls `fn` on every active, enabled behaviour of `object` that implements T; true if any.
template <class T, class F>
bool ExecuteEvent(GameObject* object, F&& fn);
/// The nearest object from `object` up that has an active, enabled T handler, or nullptr.
template <class T>
GameObject* GetEventHandler(GameObject* object);

}  // namespace Engine

#include "engine/core/game_object.h"

namespace Engine {

template <class T, class F>
bool ExecuteEvent(GameObject* object, F&& fn) {
    if (!object) return false;
    bool any = false;
    for (int i = 0; i < object->ComponentCount(); ++i) {
        Component* component = object->GetComponentAt(i);
        auto* handler = dynamic_cast<T*>(component);
        auto* behaviour = dynamic_cast<Behaviour*>(component);
        if (!handler || (behaviour && !behaviour->IsActiveAndEnabled())) continue;
        any = true;
        fn(*handler);
    }
    return any;
}

template <class T>
GameObject* GetEventHandler(GameObject* object) {
    for (; object; object = object->Parent()) {
        for (int i = 0; i < object->ComponentCount(); ++i) {
            Component* component = object->GetComponentAt(i);
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (dynamic_cast<T*>(component) && (!behaviour || behaviour->IsActiveAndEnabled())) {
                return object;
            }
        }
    }
    return nullptr;
}

}  // namespace Engine
