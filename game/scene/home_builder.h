#pragma once
// Builds the home screen "homePanel": its header (no back button), the game's name and the big
// pulsing "playBtn".
// Thread safety: main thread only.

namespace Engine {
class GameObject;
}  // namespace Engine
namespace Engine::UI {
class Image;
}  // namespace Engine::UI
class HomePanel;

/// Adds the home screen under the canvas; its header paints `background`.
HomePanel* BuildHomePanel(Engine::GameObject* canvas, Engine::UI::Image* background);
