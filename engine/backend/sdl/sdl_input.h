#pragma once
// Turns SDL events into the engine's plain input events (mouse, touch, keys, window).
// Screen positions come out in drawable pixels with the origin at the bottom-left, y up.
// Thread safety: main thread only.

#include <map>
#include <vector>

#include "engine/core/input_queue.h"
#include "engine/media/render_device.h"

typedef union SDL_Event SDL_Event;

namespace Engine {

class SdlInput {
public:
    /// What the backend itself must do for an event, beyond the input events.
    enum class Action { None, ToggleFullscreen, Redraw };

    /// Appends the input events for one SDL event. `drawable` is the drawable size in pixels and
    /// `dpiScale` the drawable pixels per window point (mouse positions are in points).
    Action Translate(const SDL_Event& event, PixelSize drawable, float dpiScale,
                     std::vector<InputEvent>& out);
    /// Forgets the fingers that are down (after focus loss).
    void Reset() { m_fingers.clear(); }

private:
    int PointerForNewFinger(long long fingerId);

    std::map<long long, int> m_fingers;  // SDL finger id -> pointer id (0 is primary)
};

}  // namespace Engine
