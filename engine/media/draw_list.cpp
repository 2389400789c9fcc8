/*
 * Fills in draw commands from rectangles, keeping corners and UVs in the same order, bottom-left
 * first and then counter-clockwise, so that entry i of one belongs to entry i of the other.
 */
#include "engine/media/draw_list.h"

#include "engine/media/texture.h"

namespace Engine {

void DrawCommand::SetRect(const Rect& rect) {
    corners = {Vector2{rect.x, rect.y}, Vector2{rect.xMax(), rect.y},
               Vector2{rect.xMax(), rect.yMax()}, Vector2{rect.x, rect.yMax()}};
}

void DrawCommand::SetUvFromPixelRegion(const Rect& region) {
    // Without a texture size there is nothing to divide by, so the whole texture is used.
    if (!texture || texture->Width() == 0 || texture->Height() == 0) {
        SetFullUv();
        return;
    }
    // In a 100x200 texture, region x 0, y 0, 50 wide and 50 high gives u 0 to 0.5, vBottom 1 and
    // vTop 0.75.
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    const float u0 = region.x / w, u1 = region.xMax() / w;
    // The region counts rows from the bottom; UVs count them from the top.
    const float vBottom = 1.0f - region.y / h, vTop = 1.0f - region.yMax() / h;
    uvs = {Vector2{u0, vBottom}, Vector2{u1, vBottom}, Vector2{u1, vTop}, Vector2{u0, vTop}};
}

void DrawCommand::SetFullUv() {
    uvs = {Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}, Vector2{0, 0}};
}

void DrawList::AddSolidRect(const Rect& rect, Color color) {
    DrawCommand command;
    command.SetRect(rect);
    command.color = color;
    m_commands.push_back(command);
}

void DrawList::AddTexturedRect(const Texture* texture, const Rect& rect, Color color) {
    DrawCommand command;
    command.texture = texture;
    command.SetRect(rect);
    command.color = color;
    m_commands.push_back(command);
}

}  // namespace Engine
