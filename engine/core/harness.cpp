/*
 * Steps the engine by hand: the virtual clock moves first, then one frame runs on the new time,
 * and longer runs repeat that step.
 */
#include "engine/core/harness.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"

namespace Engine {

Harness::Harness(std::uint32_t seed) : m_log(true), m_runtime(m_clock) {
    Random::InitState(seed);
}

Harness::~Harness() = default;

void Harness::StepFrame() {
    m_clock.Advance(kStep);
    m_runtime.RunFrame();
}

void Harness::StepFrames(int count) {
    for (int i = 0; i < count; ++i) StepFrame();
}

void Harness::StepSeconds(double seconds) {
    if (seconds <= 0) return;
    // 0.001 s is 0.06 of a step and rounds to 0, so the lower bound raises it to one frame.
    const long long frames = std::max(1LL, std::llround(seconds / kStep));
    for (long long i = 0; i < frames; ++i) StepFrame();
}

bool Harness::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const long long limit = std::llround(std::max(0.0, maxSeconds) / kStep);
    for (long long i = 0; i < limit; ++i) {
        if (done()) return true;
        StepFrame();
    }
    // Sees the effect of the last frame; with a limit of 0 this is the only check.
    return done();
}

GameObject* Harness::Find(std::string_view path) const {
    return GameObject::Find(path);
}

void Harness::Quit() {
    m_runtime.Quit();
}

}  // namespace Engine
