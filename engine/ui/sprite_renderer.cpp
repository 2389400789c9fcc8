/*
 * Turns each enabled renderer's sprite into at most one textured quad per frame. Enabling puts a
 * renderer in a shared list of weak handles; AllInDrawOrder prunes and sorts that list, and the
 * frame's caller then runs Draw on each result. Draw maps the sprite to the screen and reports
 * visibility when it changes. Disabling takes the renderer out of the list and reports it hidden
 * itself, as Draw no longer runs for it.
 */
#include "engine/ui/sprite_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/media/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace Engine {
namespace {
// The live ones, by weak handle, for the frame's pass (a destroyed one reads as absent).
std::vector<ObjectRef<SpriteRenderer>>& renderers() {
    static std::vector<ObjectRef<SpriteRenderer>> list;
    return list;
}
std::uint64_t g_nextRendererOrder = 0;

Rect Bounds(const std::array<Vector2, 4>& corners) {
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vector2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// Places the pivot at the transform's origin. A 200x100 pixel sprite at 100 pixels per unit with a
// centred pivot gives {-1, -0.5, 2, 1}.
Rect SpriteRenderer::LocalRect() const {
    if (!m_sprite) return {};
    const Rect region = m_sprite->rect();
    const float ppu = m_sprite->pixelsPerUnit();
    const float w = region.width / ppu, h = region.height / ppu;
    return {-m_sprite->pivot().x * w, -m_sprite->pivot().y * h, w, h};
}

Rect SpriteRenderer::WorldBounds() const {
    const Rect r = LocalRect();
    const Affine2D m = transform()->localToWorldMatrix();
    return Bounds({m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.xMax(), r.yMax()}),
                   m.Apply({r.x, r.yMax()})});
}

void SpriteRenderer::Draw(DrawList& list, const Affine2D& worldToScreen, const Rect& screen) {
    const Texture* texture = m_sprite ? m_sprite->texture() : nullptr;
    DrawContext context;
    context.list = &list;
    context.toScreen = worldToScreen * transform()->localToWorldMatrix();
    const Rect r = LocalRect();
    const Rect onScreen = Bounds(
        {context.toScreen.Apply({r.x, r.y}), context.toScreen.Apply({r.xMax(), r.y}),
         context.toScreen.Apply({r.xMax(), r.yMax()}), context.toScreen.Apply({r.x, r.yMax()})});
    const bool visible = texture && onScreen.Overlaps(screen);
    if (visible != m_visible) {
        // Stored before the notification, so a handler that asks isVisible() already reads the new
        // state.
        m_visible = visible;
        NotifyVisibility(gameObject(), visible);
    }
    if (visible) context.AddQuad(r, texture, m_sprite->textureRect(), m_color);
}

std::vector<SpriteRenderer*> SpriteRenderer::AllInDrawOrder() {
    auto& list = renderers();
    // Handles of destroyed renderers go first, so Get() below yields no null pointers for the sort
    // to read.
    std::erase_if(list, [](const ObjectRef<SpriteRenderer>& ref) { return !ref; });
    std::vector<SpriteRenderer*> result;
    for (const auto& ref : list) result.push_back(ref.Get());
    std::stable_sort(result.begin(), result.end(), [](const auto* a, const auto* b) {
        if (a->m_sortingOrder != b->m_sortingOrder) return a->m_sortingOrder < b->m_sortingOrder;
        return a->m_order < b->m_order;
    });
    return result;
}

void SpriteRenderer::OnEnable() {
    // Taken anew at each enabling: switching a renderer off and on draws it above the others of
    // its sorting order.
    m_order = ++g_nextRendererOrder;
    renderers().push_back(ObjectRef<SpriteRenderer>(this));
}

void SpriteRenderer::OnDisable() {
    std::erase(renderers(), ObjectRef<SpriteRenderer>(this));
    if (m_visible) {
        m_visible = false;
        NotifyVisibility(gameObject(), false);
    }
}

}  // namespace Engine
