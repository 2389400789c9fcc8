/*
 * Keeps two timelines, real and game, and advances both from one real delta at the start of each
 * frame. Getters return stored values, so they agree throughout a frame, while a new scale or cap
 * shows in the deltas only from the next BeginFrame.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <thread>

namespace Engine {
namespace {
struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;
};

// One per process; each Runtime resets it when it starts.
TimeState& timeState() {
    static TimeState s;
    return s;
}
}  // namespace

double Time::time() {
    return timeState().time;
}
double Time::unscaledTime() {
    return timeState().unscaledTime;
}
double Time::deltaTime() {
    return timeState().deltaTime;
}
double Time::unscaledDeltaTime() {
    return timeState().unscaledDeltaTime;
}
double Time::timeScale() {
    return timeState().timeScale;
}
void Time::SetTimeScale(double scale) {
    timeState().timeScale = std::max(0.0, scale);
}
std::uint64_t Time::frameCount() {
    return timeState().frameCount;
}
double Time::maximumDeltaTime() {
    return timeState().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(double seconds) {
    timeState().maximumDeltaTime = std::max(0.0, seconds);
}
int Time::targetFrameRate() {
    return timeState().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    timeState().targetFrameRate = fps > 0 ? fps : -1;
}

void Time::BeginFrame(double realDelta) {
    TimeState& s = timeState();
    // A negative delta counts as 0, so neither timeline runs backwards, though the frame is still
    // counted.
    const double real = std::max(0.0, realDelta);
    ++s.frameCount;
    s.unscaledDeltaTime = real;
    s.unscaledTime += real;
    // Capped first, then scaled: with the default cap of 1/3, a 0.5 s stall at scale 2 gives 2/3 s
    // of game time, while real time gains 0.5 s.
    s.deltaTime = std::min(real, s.maximumDeltaTime) * s.timeScale;
    s.time += s.deltaTime;
}

void Time::Reset() {
    TimeState& s = timeState();
    const int fps = s.targetFrameRate;
    // A changed scale or delta cap is lost here too.
    s = TimeState{};
    s.targetFrameRate = fps;
}

double RealClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_origin).count();
}

void RealClock::SleepUntil(double seconds) {
    // Measured from the same origin as Now(), so both use one scale; a time already past returns
    // without waiting.
    const auto wake = m_origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(seconds));
    std::this_thread::sleep_until(wake);
}

}  // namespace Engine
