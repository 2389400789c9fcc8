#pragma once
// What a player can touch on the screen right now, as the monkey and its checks see it: every
// active object with a tap handler (pointer down or click) or a drag handler whose centre lies on
// the screen and is not covered, i.e. a press at that centre reaches the object itself. Also the
// names of the screens and panels shown: the active children of every active canvas.
// Thread safety: main thread only.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace Engine {
class GameObject;
}

namespace ShapePuzzle {

struct Touchable {
    Engine::GameObject* object = nullptr;  // valid within the frame it was found in
    Engine::Vector2 at;                    // screen point (origin bottom-left) that reaches it
};

struct Touchables {
    std::vector<Touchable> taps;   // buttons and other tap handlers
    std::vector<Touchable> drags;  // pieces, scroll views and other drag handlers
};

/// Scans the scene for what a press can reach now.
Touchables FindTouchables();
/// "Canvas/Home", ...: the path of every active child of an active canvas, in draw order.
std::vector<std::string> ShownScreens();
/// Whether a UI object's rectangle on screen covers at least nine tenths of the screen.
bool CoversTheScreen(const Engine::GameObject* object);
/// The object's path from its scene root ("Canvas/Home/PlayButton").
std::string PathOf(const Engine::GameObject* object);

}  // namespace ShapePuzzle
