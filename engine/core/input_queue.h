#pragma once
// Plain input events entering the engine. The backend (SDL events) and the headless harness or a
// script push them; the UI layer drains them once per frame in the input phase.
// Thread safety: main thread only.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace Engine {

enum class InputEventType {
    PointerDown,  // a mouse button or finger went down
    PointerMove,  // the pointer moved (pressed or not)
    PointerUp,    // the mouse button or finger was released
    Back,         // Escape on a desktop, the back key on Android
    Key,          // any other key, by name (e.g. "F11")
    Quit,         // the window was closed
    Resize,       // the window's drawable size changed (size in screenPosition)
};

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    int pointerId = 0;       // 0 = mouse or the first finger: the primary pointer
    Vector2 screenPosition;  // pixels, origin at the bottom-left of the screen, y up
    std::string key;         // for Key events
};

/// The frame's queue of input events, in arrival order.
class InputQueue {
public:
    /// Appends an event; it is handled in the next input phase.
    static void Push(const InputEvent& event);
    /// Takes every queued event, leaving the queue empty.
    static std::vector<InputEvent> Drain();
    /// Drops every queued event.
    static void Clear();
};

}  // namespace Engine
