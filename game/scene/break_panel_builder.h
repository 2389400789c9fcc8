#pragma once
// Builds the "time for a break" screen under the canvas, hidden: an opaque night-blue ground
// over the whole screen and
//   BreakPanel/box/{picture, message, grownUpsBtn}
// Thread safety: main thread only.
namespace Engine {
class GameObject;
}
class BreakPanel;

/// Creates the break screen (hidden) under `canvas`.
BreakPanel* BuildBreakPanel(Engine::GameObject* canvas);
