#pragma once
// HandRoute: a glide of the hint hand from one world position to another.
// Thread safety: plain data.

#include "engine/core/math.h"

struct HandRoute {
    Engine::Vector3 from, to;
};
