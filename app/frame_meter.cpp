/*
 * Measures the working time of each frame, leaving out the time spent sleeping to hold the frame
 * rate. A hook in the input phase marks the steady clock once a frame, and the gap between two
 * marks, less the sleep that MeteredClock reported in between, becomes one sample. Samples pile up
 * until the meter is uninstalled, and are summarised either whole or span by span.
 */
#include "app/frame_meter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/core/frame_hooks.h"

namespace ShapePuzzle {
namespace {

constexpr const char* kHook = "app.frame-meter";

using Clock = std::chrono::steady_clock;

struct MeterState {
    bool installed = false;
    std::optional<Clock::time_point> frameStart;
    double slept = 0;
    std::vector<float> frames;  // milliseconds, in the order they ran
    // Index in frames of the first sample that TakeSpan has not yet handed out.
    std::size_t spanStart = 0;
};

// One per process: the one engine loop it measures.
MeterState& State() {
    static MeterState state;
    return state;
}

void OnFrameStart() {
    MeterState& state = State();
    const Clock::time_point now = Clock::now();
    // The first call has no earlier mark, so N calls yield N - 1 samples. A gap of 16 ms with 12
    // ms slept is stored as 4 ms.
    if (state.frameStart) {
        const double seconds = std::chrono::duration<double>(now - *state.frameStart).count();
        state.frames.push_back(static_cast<float>(std::max(0.0, seconds - state.slept) * 1000.0));
    }
    state.frameStart = now;
    state.slept = 0;
}

// Nearest rank: the smallest time that at least `share` of the frames do not exceed.
double Percentile(const std::vector<float>& sorted, double share) {
    const auto rank =
        static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    // Ranks count from 1. For 10 frames and a share of 0.95, ceil(9.5) is 10, the slowest frame;
    // the median of 4 frames is the 2nd, not an average. The list must not be empty.
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

FrameTimes SummariseFrames(std::span<const float> milliseconds) {
    FrameTimes times;
    times.frames = milliseconds.size();
    if (milliseconds.empty()) return times;
    std::vector<float> sorted(milliseconds.begin(), milliseconds.end());
    std::sort(sorted.begin(), sorted.end());
    times.medianMs = Percentile(sorted, 0.5);
    times.p95Ms = Percentile(sorted, 0.95);
    times.maxMs = sorted.back();
    return times;
}

std::string Describe(const FrameTimes& times) {
    char text[128];
    std::snprintf(text, sizeof text, "%zu frames, median %.2f ms, p95 %.2f ms, max %.2f ms",
                  times.frames, times.medianMs, times.p95Ms, times.maxMs);
    return text;
}

void FrameMeter::Install() {
    Uninstall();
    State().installed = true;
    Engine::FrameHooks::Set(kHook, Engine::FramePhase::Input, OnFrameStart);
}

void FrameMeter::Uninstall() {
    Engine::FrameHooks::Remove(std::string_view(kHook));
    // Drops the samples as well, so read Whole() before calling this.
    State() = MeterState{};
}

bool FrameMeter::Installed() {
    return State().installed;
}

void FrameMeter::AddSleep(double seconds) {
    if (State().installed && seconds > 0) State().slept += seconds;
}

FrameTimes FrameMeter::TakeSpan() {
    MeterState& state = State();
    const std::span<const float> span(state.frames.data() + state.spanStart,
                                      state.frames.size() - state.spanStart);
    // Moves only the start mark; the samples stay for Whole().
    state.spanStart = state.frames.size();
    return SummariseFrames(span);
}

FrameTimes FrameMeter::Whole() {
    return SummariseFrames(State().frames);
}

void MeteredClock::SleepUntil(double seconds) {
    // Times the sleep that really happened, which can differ from the one asked for.
    const double before = m_clock.Now();
    m_clock.SleepUntil(seconds);
    FrameMeter::AddSleep(m_clock.Now() - before);
}

}  // namespace ShapePuzzle
