/*
 * Builds a live object from a NodeDef. CreateNode adds and places the RectTransform first, then
 * the image and text, then runs the caller's component adders, which can therefore rely on all of
 * these being there. When a node has both image and text, it calls itself once to make the label
 * child.
 */
#include "engine/ui/ui_node.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace Engine::UI {
namespace {

void Place(RectTransform& rect, const NodeDef& def) {
    rect.SetAnchors(def.anchorMin, def.anchorMax);
    rect.SetPivot(def.pivot);
    rect.SetSizeDelta(def.size);
    rect.SetAnchoredPosition(def.position);
}

std::shared_ptr<Sprite> SpriteOf(const NodeDef& def) {
    // A name takes full precedence: if the registry does not find it, spriteData is not tried.
    if (!def.sprite.empty()) return SpriteRegistry::Get(def.sprite);
    return def.spriteData;
}

void AddImage(GameObject& object, const NodeDef& def) {
    auto* image = object.AddComponent<Image>();
    std::shared_ptr<Sprite> sprite = SpriteOf(def);
    // A file-backed sprite's header is enough to know it can be shown: it decodes when drawn.
    const bool missing = def.fallbackColor && (!sprite || !sprite->HasImage());
    image->SetSprite(missing ? nullptr : std::move(sprite));
    image->SetColor(missing ? *def.fallbackColor : def.color);
    // Passed on even when the sprite looks usable, since a good header does not prove that the
    // pixels will decode.
    image->SetFallbackColor(def.fallbackColor);
    image->SetPreserveAspect(def.preserveAspect);
    image->SetRaycastTarget(def.raycastTarget);
}

void AddText(GameObject& object, const TextDef& def, bool raycastTarget) {
    auto* text = object.AddComponent<Text>();
    text->SetText(def.text);
    text->SetFontSize(def.fontSize);
    text->SetBold(def.bold);
    text->SetAlignment(def.alignment);
    text->SetWrapping(def.wrap);
    text->SetColor(def.color);
    text->SetRaycastTarget(raycastTarget);
}

}  // namespace

NodeDef StretchedNodeDef(std::string name) {
    NodeDef def;
    def.name = std::move(name);
    def.anchorMin = {0, 0};
    def.anchorMax = {1, 1};
    def.size = {0, 0};
    return def;
}

GameObject* CreateNode(GameObject* parent, const NodeDef& def) {
    GameObject* object = GameObject::Create(def.name, parent);
    Place(*object->AddComponent<RectTransform>(), def);
    const bool hasImage = def.image || !def.sprite.empty() || def.spriteData;
    if (hasImage) AddImage(*object, def);
    if (def.text) {
        if (hasImage) {
            GameObject* label = CreateNode(object, StretchedNodeDef("Text"));
            // The label ignores the pointer, leaving def.raycastTarget to act through the image
            // alone.
            AddText(*label, *def.text, false);
        } else {
            AddText(*object, *def.text, def.raycastTarget);
        }
    }
    for (const NodeComponent& add : def.components) {
        // An empty std::function is skipped, because calling it would throw.
        if (add) add(*object);
    }
    // Done last, so the adders run before the object is switched off.
    if (!def.active) object->SetActive(false);
    return object;
}

}  // namespace Engine::UI
