#pragma once
// QOR::ActionLib::RectDetection: a world-space rectangle taken from a UI rectangle (its world
// position as the centre, its size times the canvas scale), with point tests. The rectangle
// assumes a centred pivot. A point is inside on [x min, x min + width) and [y min, y min + height).
// Thread safety: main thread only.

#include "engine/core/math.h"

namespace Engine {
class RectTransform;
}

namespace QOR::ActionLib {

class RectDetection {
public:
    /// Stores the scale and converts the rectangle.
    RectDetection(const Engine::RectTransform* rectangle, float canvasScaler);

    /// Takes the rectangle's world position and size (an empty rectangle for nullptr).
    void ConvertRect(const Engine::RectTransform* rectangle);
    /// Same as ConvertRect.
    void ChangeRect(const Engine::RectTransform* rectangle);
    /// Whether the other rectangle's world position lies inside.
    bool CheckIn(const Engine::RectTransform* rectangle) const;
    /// Whether the point's x and y lie inside.
    bool CheckIn(Engine::Vector3 point) const;
    /// The point clamped into the rectangle (edges included), z unchanged.
    Engine::Vector3 NearPos(Engine::Vector3 point) const;

    /// The rectangle in world units.
    const Engine::Rect& rect() const { return m_rect; }
    /// The canvas scale.
    float canvasScaler() const { return m_scale; }

private:
    Engine::Rect m_rect;
    float m_scale = 1;
};

}  // namespace QOR::ActionLib
