#pragma once
// Builds the picture list's templates under the scene's hidden template holder: "itemTopic" (an
// entry: "picture" under "frame", both drawn on the entry's own hit area, and "lockBtn", a veil
// with a padlock over the whole entry that takes the tap while the picture is locked) and
// "inModeContent" (its header and a vertical scroll view, "scrollView/viewport/content", whose
// grid of three columns holds the entries, drawn at a reduced scale so three 600 px cells fit).
// Thread safety: main thread only.

namespace Engine {
class GameObject;
}  // namespace Engine
namespace Engine::UI {
class Image;
}  // namespace Engine::UI

/// Adds both templates under `templates` and returns the list's; `playTemplate` is the play
/// screen's template (null while the game has none).
Engine::GameObject* BuildInModeTemplate(Engine::GameObject* templates,
                                        Engine::UI::Image* background,
                                        Engine::GameObject* playTemplate);
