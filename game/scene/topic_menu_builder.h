#pragma once
// Builds the topic menu's templates under the scene's hidden template holder: "topicPb" (a topic
// button: the topic's picture is the button) and "topicMenu" (its header and "content", a grid
// of three columns the buttons are made in, centred below the header).
// Thread safety: main thread only.

namespace Engine {
class GameObject;
}  // namespace Engine
namespace Engine::UI {
class Image;
}  // namespace Engine::UI

/// Adds both templates under `templates` and returns the menu's; `listTemplate` is the picture
/// list's template.
Engine::GameObject* BuildTopicMenuTemplate(Engine::GameObject* templates,
                                           Engine::UI::Image* background,
                                           Engine::GameObject* listTemplate);
