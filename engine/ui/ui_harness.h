#pragma once
// The headless harness with the UI installed and pointer injection: press, move, release, tap
// and drag at screen points or at an object's place (the centre of its rectangle on screen).
// Each pointer action is queued and handled in the next frame's input phase, so every call
// below steps at least one frame.
// Thread safety: main thread only.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/harness.h"
#include "engine/core/math.h"

namespace Engine {

class GameObject;

class UiHarness : public Harness {
public:
    /// Fresh engine with the UI hooks, a screen of the given size and Random seeded.
    explicit UiHarness(std::uint32_t seed = 1, int width = 1920, int height = 1080);

    /// The screen point at the centre of the object's rectangle (or its position, through the main
    /// camera for objects outside canvases), if it exists.
    static std::optional<Vector2> ScreenPointOf(const GameObject* object);
    /// Presses the primary pointer at a screen point and steps a frame.
    void Press(Vector2 screen);
    /// Moves the primary pointer and steps a frame.
    void Move(Vector2 screen);
    /// Releases the primary pointer where it is and steps a frame.
    void Release();
    /// Press and release at a point (two frames).
    void Tap(Vector2 screen);
    /// Press at `from`, `steps` moves to `to`, release (one frame each).
    void Drag(Vector2 from, Vector2 to, int steps = 10);
    /// Presses back (Escape / the Android back key) and steps a frame.
    void Back();
    /// Taps the object's place; false when it does not exist.
    bool Tap(std::string_view path);
    /// Where the primary pointer is.
    Vector2 PointerPosition() const { return m_pointer; }

private:
    Vector2 m_pointer;
};

}  // namespace Engine
