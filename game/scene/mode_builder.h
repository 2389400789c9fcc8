#pragma once
// Builds the two mode screens: "mode" (Basic or Special) and "inBasicMode" (Hidden Shape or
// Shape by Shape). Each has its header and two big choices, "leftMode" and "rightMode", a picture
// with a short caption under it.
// Thread safety: main thread only.

namespace Engine {
class GameObject;
}  // namespace Engine
namespace Engine::UI {
class Image;
}  // namespace Engine::UI
class ModeContent;

/// Adds the mode screen (hidden); `menuTemplate` is the topic menu's template.
ModeContent* BuildModeScreen(Engine::GameObject* canvas, Engine::UI::Image* background,
                             Engine::GameObject* menuTemplate);
/// Adds the basic-mode screen (hidden).
ModeContent* BuildInBasicModeScreen(Engine::GameObject* canvas, Engine::UI::Image* background,
                                    Engine::GameObject* menuTemplate);
