/*
 * Maps between world units and screen pixels with one scale for both axes, and keeps the shared
 * list whose front is the main camera. Both point conversions go through WorldToScreenMatrix, so
 * they stay inverses of each other. Enabling appends to the list and disabling removes, so a main
 * camera that is re-enabled goes to the back.
 */
#include "engine/ui/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"

namespace Engine {
namespace {
// The live ones, by weak handle, for the frame's pass (a destroyed one reads as absent).
std::vector<ObjectRef<Camera>>& cameras() {
    static std::vector<ObjectRef<Camera>> list;
    return list;
}
}  // namespace

void Camera::SetOrthographicSize(float size) {
    // PixelsPerUnit divides by this size, so zero and negative values must never be stored.
    if (size > 0) m_orthographicSize = size;
}

float Camera::PixelsPerUnit() const {
    // With a 1080 pixel high screen and size 5 this gives 1080 / 10 = 108.
    return static_cast<float>(Screen::height()) / (2 * m_orthographicSize);
}

Affine2D Camera::WorldToScreenMatrix() const {
    const float ppu = PixelsPerUnit();
    const Vector3 eye = transform()->position();
    return {ppu,
            0,
            0,
            ppu,
            Screen::width() / 2.0f - eye.x * ppu,
            Screen::height() / 2.0f - eye.y * ppu};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 world = WorldToScreenMatrix().Inverse().Apply(screen.xy());
    return {world.x, world.y, transform()->position().z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector2 screen = WorldToScreenMatrix().Apply(world.xy());
    return {screen.x, screen.y, world.z - transform()->position().z};
}

Rect Camera::ViewRect() const {
    const float height = 2 * m_orthographicSize;
    const float width = height * Screen::width() / static_cast<float>(Screen::height());
    const Vector3 eye = transform()->position();
    return {eye.x - width / 2, eye.y - height / 2, width, height};
}

Camera* Camera::main() {
    auto& list = cameras();
    std::erase_if(list, [](const ObjectRef<Camera>& ref) { return !ref; });
    return list.empty() ? nullptr : list.front().Get();
}

void Camera::MakeMain() {
    auto& list = cameras();
    // Removed first so the camera is not listed twice.
    std::erase(list, ObjectRef<Camera>(this));
    list.insert(list.begin(), ObjectRef<Camera>(this));
}

void Camera::OnEnable() {
    cameras().push_back(ObjectRef<Camera>(this));
}

void Camera::OnDisable() {
    std::erase(cameras(), ObjectRef<Camera>(this));
}

}  // namespace Engine
