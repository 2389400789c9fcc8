#pragma once
// The engine's random generator (xoshiro128**): the same seed gives the same sequence on every
// platform, so tests and replays (`--seed`) repeat exactly. Seeded from the clock until InitState.
// Thread safety: main thread only.

#include <cstdint>

namespace Engine {

class Random {
public:
    /// Restarts the sequence from a seed.
    static void InitState(std::uint32_t seed);
    /// Uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    /// Uniform float in [min, max], both ends possible.
    static float Range(float min, float max);
    /// Uniform float in [0, 1], both ends possible.
    static float value();
    /// Next raw 32-bit value.
    static std::uint32_t NextUInt();
};

}  // namespace Engine
