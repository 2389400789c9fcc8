/*
 * Converts between screen pixels and world positions with a single world-to-screen matrix chosen
 * per object. One direction applies it and the other applies its inverse, so a point converted
 * there and back agrees with itself.
 */
#include "game/screens/screen_space.h"

#include "engine/core/game_object.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"

namespace PlayScreenSpace {
namespace {

Engine::Affine2D WorldToScreenMatrix(const Engine::GameObject* object) {
    if (const Engine::Canvas* canvas =
            object ? object->GetComponentInParent<Engine::Canvas>() : nullptr) {
        return canvas->WorldToScreen();
    }
    // A null object, or one with no canvas above it, goes through the main camera.
    const Engine::Camera* camera = Engine::Camera::main();
    return camera ? camera->WorldToScreenMatrix() : Engine::Affine2D{};
}

}  // namespace

Engine::Vector3 ScreenToWorld(const Engine::GameObject* object, Engine::Vector2 screen, float z) {
    // The matrix is two-dimensional and carries no depth, so z is passed through from the caller.
    const Engine::Vector2 world = WorldToScreenMatrix(object).Inverse().Apply(screen);
    return {world.x, world.y, z};
}

Engine::Vector2 WorldToScreen(const Engine::GameObject* object, Engine::Vector3 world) {
    return WorldToScreenMatrix(object).Apply(world.xy());
}

Engine::Vector3 PointerWorldPosition(const Engine::GameObject* object) {
    const float z = object ? object->transform()->position().z : 0.0f;
    return ScreenToWorld(object, Engine::Input::mousePosition().xy(), z);
}

}  // namespace PlayScreenSpace
