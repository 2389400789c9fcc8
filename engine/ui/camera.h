#pragma once
// An orthographic camera: it looks at the world rectangle centred on its position, 2 *
// orthographicSize units tall and as wide as the screen's aspect asks. Screen points are pixels
// with the origin at the bottom-left and y up; z of a screen point is the distance in front of
// the camera (world z - camera z). The first enabled camera is the main one unless another is
// made main. The background colour clears the screen each frame.
// Thread safety: main thread only.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Engine {

class Camera : public Behaviour {
public:
    Camera() = default;
    Camera(const Camera&) = default;

    /// Half the height of the view in world units.
    float orthographicSize() const { return m_orthographicSize; }
    /// Sets half the height of the view (values <= 0 are ignored).
    void SetOrthographicSize(float size);
    /// The colour the screen is cleared to.
    Color backgroundColor() const { return m_background; }
    /// Sets the clear colour.
    void SetBackgroundColor(Color color) { m_background = color; }

    /// World point of a screen point (z: distance in front of the camera).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// Screen point of a world point (z: distance in front of the camera).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The matrix from world xy to screen pixels.
    Affine2D WorldToScreenMatrix() const;
    /// The world rectangle the camera sees.
    Rect ViewRect() const;

    /// The main camera, or nullptr.
    static Camera* main();
    /// Makes this the main camera.
    void MakeMain();

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

private:
    float PixelsPerUnit() const;

    float m_orthographicSize = 5;
    Color m_background{0.2f, 0.3f, 0.45f, 1};
};

}  // namespace Engine
