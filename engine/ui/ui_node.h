#pragma once
// One way to describe a UI node: fill a NodeDef (start from DefaultNodeDef() or a NodeDef{} with
// its member defaults), then CreateNode(parent, def). The node gets a RectTransform placed by
// anchors, pivot, anchored position and size; an Image when `image` is set or a sprite is named;
// a Text when `text` is set (on a child named "Text" stretched over the node when the node also
// has an Image, since one object draws one graphic); then every entry of `components` runs on the
// new object, in order. A sprite name that the registry does not know is logged by the registry
// and the image falls back to a solid `fallbackColor` (or `color` when none is given).
// Thread safety: main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/media/text_rasterizer.h"

namespace Engine {
class Sprite;
}  // namespace Engine

namespace Engine::UI {

/// The text of a node.
struct TextDef {
    std::string text;
    int fontSize = 64;
    bool bold = false;
    TextAlignment alignment = TextAlignment::Center;
    Color color{0.2f, 0.16f, 0.3f, 1};
    bool wrap = true;
};

/// Adds something to a freshly made node (a component, usually).
using NodeComponent = std::function<void(GameObject&)>;

/// Everything that describes one UI node; the member initialisers are the defaults.
struct NodeDef {
    std::string name = "Node";
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    /// Anchored position of the pivot.
    Vector2 position{0, 0};
    /// Size beyond the anchors (with anchors apart, a negative size is an inset).
    Vector2 size{100, 100};
    bool active = true;
    /// Sprite name in the sprite registry (empty: none).
    std::string sprite;
    /// A sprite object, used when `sprite` is empty.
    std::shared_ptr<Sprite> spriteData;
    /// An Image even without a sprite (a solid colour).
    bool image = false;
    /// The image's colour (multiplies the sprite).
    Color color = Color::White();
    /// The solid colour shown instead when the sprite is missing or cannot be loaded.
    std::optional<Color> fallbackColor;
    bool preserveAspect = false;
    std::optional<TextDef> text;
    /// Whether the node's graphics take the pointer.
    bool raycastTarget = true;
    std::vector<NodeComponent> components;
};

/// The defaults, for the `NodeDef def = DefaultNodeDef(); def.name = ...;` style.
inline NodeDef DefaultNodeDef() {
    return NodeDef{};
}

/// A definition that fills its parent (anchors at the corners, no inset).
NodeDef StretchedNodeDef(std::string name);

/// Adds a component of type T built from `args` (copied into the adder).
template <class T, class... Args>
NodeComponent With(Args... args) {
    return [=](GameObject& object) { object.AddComponent<T>(args...); };
}

/// Creates the node under `parent` (nullptr: a scene root) and returns it.
GameObject* CreateNode(GameObject* parent, const NodeDef& def);

}  // namespace Engine::UI
