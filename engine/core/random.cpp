/*
 * Keeps one process-wide generator state, expands a seed into it with a 64-bit mixer and advances
 * it one step per raw draw. The integer range, the unit float and the float range all end in that
 * raw draw, so their callers share one sequence. Repeating a run therefore needs the same calls in
 * the same order, not only the same seed.
 */
#include "engine/core/random.h"

#include <chrono>

namespace Engine {
namespace {
struct State {
    std::uint32_t s[4] = {0, 0, 0, 0};
};

std::uint32_t Rotl(std::uint32_t x, int k) {
    // k must stay within 1 to 31: with 0 the right shift would be by 32, which is undefined.
    return (x << k) | (x >> (32 - k));
}

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The mixer is one-to-one and its counter differs between the two calls, so a and b differ and the
// state cannot be all zero, which the generator could never leave.
void Seed(State& state, std::uint64_t seed) {
    const std::uint64_t a = SplitMix(seed), b = SplitMix(seed);
    state.s[0] = static_cast<std::uint32_t>(a);
    state.s[1] = static_cast<std::uint32_t>(a >> 32);
    state.s[2] = static_cast<std::uint32_t>(b);
    state.s[3] = static_cast<std::uint32_t>(b >> 32);
}

State& randomState() {
    static State s = [] {
        State fresh;
        Seed(fresh, static_cast<std::uint64_t>(
                        std::chrono::steady_clock::now().time_since_epoch().count()));
        return fresh;
    }();
    return s;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    Seed(randomState(), seed);
}

std::uint32_t Random::NextUInt() {
    std::uint32_t* s = randomState().s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    // An empty range takes no draw, so the sequence does not move.
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    // With span 3, 2^32 % 3 is 1, so limit is 4294967295 and just that one draw is repeated.
    std::uint64_t draw = NextUInt();
    while (draw >= limit) draw = NextUInt();
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(draw % span));
}

float Random::value() {
    // 2^24 + 1 equally spaced steps from 0 to 1 inclusive.
    constexpr std::uint32_t kSteps = 1u << 24;
    const int step = Range(0, static_cast<int>(kSteps) + 1);
    return static_cast<float>(step) / static_cast<float>(kSteps);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace Engine
