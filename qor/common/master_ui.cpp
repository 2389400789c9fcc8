// Master's operations on UI elements: alpha changes, canvas look-ups, the pointer test and pivot
// changes.
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "qor/common/master.h"

namespace QOR::Common {

void Master::ChangeAlpha(Engine::UI::Image* image, float a) {
    if (image) image->SetColor(image->color().WithAlpha(a));
}

void Master::ChangeAlpha(Engine::SpriteRenderer* spriteRen, float a) {
    if (spriteRen) spriteRen->SetColor(spriteRen->color().WithAlpha(a));
}

void Master::ChangeAlpha(Engine::UI::Text* text, float a) {
    if (text) text->SetColor(text->color().WithAlpha(a));
}

Engine::Canvas* Master::GetTopmostCanvas(const Engine::Component* component) {
    if (!component) return nullptr;
    Engine::Canvas* outermost = nullptr;
    // The walk goes from the object up to the root and overwrites the result at each canvas, so
    // the last one found is the outermost. With canvas A above canvas B above the object, B is
    // stored first and then replaced by A.
    for (Engine::GameObject* object = component->gameObject(); object; object = object->Parent()) {
        if (auto* canvas = object->GetComponent<Engine::Canvas>()) outermost = canvas;
    }
    return outermost;
}

Engine::Canvas* Master::GetNearestCanvas(const Engine::Component* component) {
    if (!component) return nullptr;
    return component->GetComponentInParent<Engine::Canvas>();
}

bool Master::HasTouchScreen() {
    return Engine::Input::GetMouseButton(0);
}

void Master::SetPivot(Engine::RectTransform* rectTransform, Engine::Vector2 pivot) {
    if (!rectTransform) return;
    const Engine::Vector2 size = rectTransform->Size();
    // The old pivot has to be read before SetPivot replaces it, since the shift depends on the
    // difference between the two.
    const Engine::Vector2 current = rectTransform->pivot();
    const Engine::Vector3 scale = rectTransform->localScale();
    // In 2D only the z angle turns a rectangle.
    const float radians = rectTransform->localEulerAngles().z * 3.14159265358979323846f / 180.0f;
    // The way from the new pivot point to the old one, along the rectangle's own axes. A 100 x 50
    // rectangle at scale 1 going from pivot (0.5, 0.5) to (0, 0) gives (50, 25).
    const Engine::Vector2 offset{scale.x * size.x * (current.x - pivot.x),
                                 scale.y * size.y * (current.y - pivot.y)};
    // The local position is measured along the parent's axes, so the offset is rotated by the
    // rectangle's angle first. Without rotation it stays (50, 25).
    const Engine::Vector3 turned{offset.x * std::cos(radians) - offset.y * std::sin(radians),
                                 offset.x * std::sin(radians) + offset.y * std::cos(radians), 0};
    rectTransform->SetPivot(pivot);
    // Subtracting puts the position where the new pivot point already was: in the example it moves
    // by (-50, -25), and the rectangle stays in place.
    rectTransform->SetLocalPosition(rectTransform->localPosition() - turned);
}

}  // namespace QOR::Common
