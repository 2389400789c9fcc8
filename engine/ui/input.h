#pragma once
// Input state for game code, updated once per frame in the input phase from the InputQueue:
// the primary pointer (mouse or first finger, pointerId 0) pressed, held and released this
// frame, its position in screen pixels (origin bottom-left), touches in progress, keys pressed
// this frame by name, and `back` (Escape, or the Android back key), raised as it arrives unless
// a modal layer over the game (UI::ModalBackKey) takes it.
// Thread safety: main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/input_queue.h"
#include "engine/core/math.h"

namespace Engine {

class Input {
public:
    /// Whether the pointer went down this frame (button 0: the primary pointer).
    static bool GetMouseButtonDown(int button);
    /// Whether the pointer is held.
    static bool GetMouseButton(int button);
    /// Whether the pointer was released this frame.
    static bool GetMouseButtonUp(int button);
    /// The primary pointer's position in screen pixels (z is 0).
    static Vector3 mousePosition();
    /// Number of pointers held down.
    static int touchCount();
    /// Whether back was pressed this frame.
    static bool backPressed();
    /// Whether a key (by its name, e.g. "F11") was pressed this frame.
    static bool GetKeyDown(std::string_view key);

    /// Raised for every back press (Escape, the Android back key, a script's `back`) that no
    /// modal layer took (UI::ModalBackKey).
    static inline Event<> back;

    /// Input phase: forgets last frame's presses and releases.
    static void BeginFrame();
    /// Input phase: takes one event into the state (raises `back` for Back events).
    static void Apply(const InputEvent& event);
    /// Forgets everything (a fresh engine).
    static void Reset();
};

}  // namespace Engine
