/*
 * Folds input events into one process-wide snapshot that game code polls. BeginFrame must run
 * before the frame's Apply calls, since it drops the one-frame flags and keys they set. The held
 * state, the position and the list of held pointers carry over from frame to frame.
 */
#include "engine/ui/input.h"

#include <algorithm>

#include "engine/ui/modal_back_key.h"

namespace Engine {
namespace {
struct InputState {
    bool down = false;
    bool held = false;
    bool up = false;
    bool back = false;
    Vector2 position;
    std::vector<int> heldPointers;
    std::vector<std::string> keys;
};

// One per process: the keyboard and the primary pointer of this frame.
InputState& inputState() {
    static InputState s;
    return s;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && inputState().down;
}

bool Input::GetMouseButton(int button) {
    return button == 0 && inputState().held;
}

bool Input::GetMouseButtonUp(int button) {
    return button == 0 && inputState().up;
}

Vector3 Input::mousePosition() {
    return Vector3(inputState().position);
}

int Input::touchCount() {
    return static_cast<int>(inputState().heldPointers.size());
}

bool Input::backPressed() {
    return inputState().back;
}

bool Input::GetKeyDown(std::string_view key) {
    const auto& keys = inputState().keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void Input::BeginFrame() {
    InputState& s = inputState();
    s.down = false;
    s.up = false;
    s.back = false;
    s.keys.clear();
}

void Input::Apply(const InputEvent& event) {
    InputState& s = inputState();
    const bool primary = event.pointerId == 0;
    switch (event.type) {
        case InputEventType::PointerDown:
            // A repeated down for a pointer already held is not added again, so touchCount counts
            // it once.
            if (std::find(s.heldPointers.begin(), s.heldPointers.end(), event.pointerId) ==
                s.heldPointers.end()) {
                s.heldPointers.push_back(event.pointerId);
            }
            if (!primary) return;
            s.down = true;
            s.held = true;
            s.position = event.screenPosition;
            return;
        case InputEventType::PointerMove:
            if (primary) s.position = event.screenPosition;
            return;
        case InputEventType::PointerUp:
            std::erase(s.heldPointers, event.pointerId);
            if (!primary) return;
            // A tap that starts and ends within one frame leaves down and up both true and held
            // false, so code that polls only GetMouseButton misses it.
            s.up = true;
            s.held = false;
            s.position = event.screenPosition;
            return;
        case InputEventType::Back:
            // Set before the modal layer is asked, so backPressed reports the press even when a
            // layer takes it.
            s.back = true;
            // A modal layer (a full-screen ad) takes the press; what it covers never hears it.
            if (UI::ModalBackKey::Dispatch()) return;
            // Listeners run inside Apply, before the later events of this frame are in the state.
            back.Raise();
            return;
        case InputEventType::Key:
            s.keys.push_back(event.key);
            return;
        default:
            return;
    }
}

void Input::Reset() {
    // Listeners of `back` stay subscribed: the event is not part of this state.
    inputState() = InputState{};
}

}  // namespace Engine
