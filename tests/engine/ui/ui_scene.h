#pragma once
// Small scene builders shared by the UI tests.

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/media/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_node.h"

namespace Engine::UiScene {

/// An overlay canvas with a 1920x1080 scaler on a new scene root.
inline GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject* root = GameObject::Create(name);
    root->AddComponent<RectTransform>();
    root->AddComponent<CanvasScaler>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return root;
}

/// A centred UI object of a size at an anchored position.
inline GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 position,
                            Vector2 size) {
    UI::NodeDef def;
    def.name = name;
    def.position = position;
    def.size = size;
    return UI::CreateNode(parent, def);
}

/// A solid image.
inline UI::Image* MakeImage(GameObject* parent, const std::string& name, Vector2 position,
                            Vector2 size, Color color = Color::White()) {
    UI::NodeDef def;
    def.name = name;
    def.position = position;
    def.size = size;
    def.image = true;
    def.color = color;
    return UI::CreateNode(parent, def)->GetComponent<UI::Image>();
}

/// A sprite whose left half is transparent and right half opaque.
inline std::shared_ptr<Sprite> HalfOpaqueSprite(int width = 8, int height = 8) {
    auto texture = std::make_shared<Texture>(width, height);
    auto pixels = texture->MutablePixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>((y * width + x) * 4);
            pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
            pixels[i + 3] = x < width / 2 ? 0 : 255;
        }
    }
    texture->MarkChanged();
    return Sprite::Create(texture, {0, 0, static_cast<float>(width), static_cast<float>(height)});
}

}  // namespace Engine::UiScene
