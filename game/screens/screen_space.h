#pragma once
// Screen points and world positions of UI objects, through the camera that draws their canvas
// (the board's canvas is a camera canvas, so this is the main camera; an overlay canvas maps
// screen pixels one to one). Screen points are pixels, origin bottom-left, y up.
// Thread safety: main thread only.

#include "engine/core/math.h"

namespace Engine {
class GameObject;
}

namespace PlayScreenSpace {

/// The world position under a screen point, in the space `object` is drawn in; z is `z`.
Engine::Vector3 ScreenToWorld(const Engine::GameObject* object, Engine::Vector2 screen, float z);
/// The screen point of a world position in the space `object` is drawn in.
Engine::Vector2 WorldToScreen(const Engine::GameObject* object, Engine::Vector3 world);
/// The primary pointer's world position in the space `object` is drawn in, at `object`'s z.
Engine::Vector3 PointerWorldPosition(const Engine::GameObject* object);

}  // namespace PlayScreenSpace
