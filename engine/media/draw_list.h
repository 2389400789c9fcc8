#pragma once
// What the UI hands to the renderer each frame: quads in draw order.
// Coordinates are screen pixels with the origin at the BOTTOM-LEFT and y up (the same space as
// input events). A quad is given by its four corners, so rotation and scale are already applied.
// Corner order: 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left (of the unrotated quad).
// UVs: u right, v DOWN from the texture's top row, 0..1 (so (0,0) is the picture's top-left).
// Thread safety: plain data; fill and submit on the main thread.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace Engine {

class Texture;

struct DrawCommand {
    /// Borrowed until Submit returns; null draws a solid quad in `color`.
    const Texture* texture = nullptr;
    /// Corners in screen pixels (order above).
    std::array<Vector2, 4> corners{};
    /// Texture coordinates of each corner (order above); ignored for solid quads.
    std::array<Vector2, 4> uvs{Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}, Vector2{0, 0}};
    /// Multiplies the texture's colour and alpha (or is the colour of a solid quad).
    Color color = Color::White();
    /// Whether `clip` limits the drawing.
    bool hasClip = false;
    /// Clip rectangle in screen pixels (x, y is its bottom-left corner).
    Rect clip;

    /// Sets the corners to an axis-aligned rectangle.
    void SetRect(const Rect& rect);
    /// Sets the UVs from a region of the texture in pixels, origin at the texture's BOTTOM-left
    /// (as sprite rects are given); needs `texture` set.
    void SetUvFromPixelRegion(const Rect& regionBottomLeftOrigin);
    /// Sets the UVs to the whole texture.
    void SetFullUv();
};

class DrawList {
public:
    /// Removes every command (keeps the capacity).
    void Clear() { m_commands.clear(); }
    /// Reserves room for n commands.
    void Reserve(std::size_t n) { m_commands.reserve(n); }
    /// Appends a command; it draws over the ones before it.
    void Add(const DrawCommand& command) { m_commands.push_back(command); }
    /// Appends a solid rectangle.
    void AddSolidRect(const Rect& rect, Color color);
    /// Appends a whole texture stretched over a rectangle.
    void AddTexturedRect(const Texture* texture, const Rect& rect, Color color = Color::White());
    /// The commands in draw order.
    const std::vector<DrawCommand>& Commands() const { return m_commands; }
    /// Number of commands.
    std::size_t Size() const { return m_commands.size(); }
    /// Whether there are no commands.
    bool Empty() const { return m_commands.empty(); }

private:
    std::vector<DrawCommand> m_commands;
};

}  // namespace Engine
