/*
 * Gives drawable elements their shared behaviour: a solid quad by default, a tinted colour, and
 * visibility callbacks. Populate passes the local rectangle to DrawContext::AddQuad, which
 * transforms it and queues a draw command. UpdateVisibility keeps the last known state and calls
 * NotifyVisibility on a change.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/media/draw_list.h"
#include "engine/media/texture.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

void DrawContext::AddQuad(const Rect& local, const Texture* texture, const Rect& region,
                          Color color) const {
    if (!list || local.width <= 0 || local.height <= 0) return;
    DrawCommand command;
    command.texture = texture;
    // Corners are transformed one by one, so a rotated or skewed element keeps its shape.
    command.corners = {toScreen.Apply({local.x, local.y}), toScreen.Apply({local.xMax(), local.y}),
                       toScreen.Apply({local.xMax(), local.yMax()}),
                       toScreen.Apply({local.x, local.yMax()})};
    if (texture) command.SetUvFromPixelRegion(region);
    command.color = color.WithAlpha(color.a * alpha);
    command.hasClip = hasClip;
    command.clip = clip;
    // The group alpha is already multiplied in, so a quad faded out by its canvas groups is
    // dropped too.
    if (command.color.a <= 0) return;
    list->Add(command);
}

void NotifyVisibility(GameObject* object, bool visible) {
    if (!object) return;
    for (int i = 0; i < object->ComponentCount(); ++i) {
        auto* handler = dynamic_cast<IVisibilityHandler*>(object->GetComponentAt(i));
        auto* behaviour = dynamic_cast<Behaviour*>(handler);
        // Tests Enabled() rather than IsActiveAndEnabled(), so behaviours on an object being
        // deactivated can still hear OnBecameInvisible.
        if (!handler || (behaviour && !behaviour->Enabled())) continue;
        if (visible) {
            handler->OnBecameVisible();
        } else {
            handler->OnBecameInvisible();
        }
    }
}

}  // namespace Engine

namespace Engine::UI {

// Leaves m_visible at false, so a copy gets its own OnBecameVisible when it is first reported on
// screen.
Graphic::Graphic(const Graphic& other)
    : Behaviour(other),
      m_color(other.m_color),
      m_tint(other.m_tint),
      m_raycastTarget(other.m_raycastTarget) {}

Graphic::~Graphic() = default;

Color Graphic::DrawColor() const {
    return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b, m_color.a * m_tint.a};
}

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

void Graphic::Populate(const DrawContext& context) {
    const Rect local = rectTransform()->rect();
    context.AddQuad(local, nullptr, {}, DrawColor());
}

bool Graphic::IsRaycastLocationValid(Vector2) const {
    return true;
}

void Graphic::UpdateVisibility(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    NotifyVisibility(gameObject(), visible);
}

void Graphic::OnDisable() {
    UpdateVisibility(false);
}

}  // namespace Engine::UI
