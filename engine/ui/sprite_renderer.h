#pragma once
// SpriteRenderer: a sprite in the world, outside any canvas, drawn through the main camera
// before the canvases (by sorting order, then creation). Its size in world units is the sprite's
// pixels / pixels per unit, around the sprite's pivot, times the transform's scale.
// Thread safety: main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Engine {

class Sprite;
class DrawList;

class SpriteRenderer : public Behaviour {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    /// The sprite drawn (null draws nothing).
    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    /// Sets the sprite.
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
    /// Colour multiplier, alpha included.
    Color color() const { return m_color; }
    /// Sets the colour multiplier.
    void SetColor(Color color) { m_color = color; }
    /// Draw order among sprite renderers.
    int sortingOrder() const { return m_sortingOrder; }
    /// Sets the draw order among sprite renderers.
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    /// Whether it was in the main camera's view in the last drawn frame.
    bool isVisible() const { return m_visible; }
    /// The world-space box of the sprite (axis-aligned bounds).
    Rect WorldBounds() const;

    /// Renderer: adds the quad through the world-to-screen matrix and updates visibility.
    void Draw(DrawList& list, const Affine2D& worldToScreen, const Rect& screen);
    /// Every enabled sprite renderer in draw order.
    static std::vector<SpriteRenderer*> AllInDrawOrder();

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

private:
    Rect LocalRect() const;

    std::shared_ptr<Sprite> m_sprite;
    Color m_color = Color::White();
    int m_sortingOrder = 0;
    bool m_visible = false;
    std::uint64_t m_order = 0;
};

}  // namespace Engine
