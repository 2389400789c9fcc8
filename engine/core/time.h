#pragma once
// Frame timing. `Time` is a static facade over the values the engine loop sets at the start of
// every frame: game time (scaled by the time scale, each step's delta capped at
// maximumDeltaTime so a stall does not leap the game forward), real time, both deltas and the
// frame count (1 in the first frame). The loop reads its clock through `Clock`: RealClock in the
// app, VirtualClock in tests and headless runs, which the harness advances by exact steps.
// Thread safety: main thread only.

#include <chrono>
#include <cstdint>

namespace Engine {

class Time {
public:
    /// Game time at the start of this frame, seconds (scaled).
    static double time();
    /// Real time at the start of this frame, seconds since the loop started.
    static double unscaledTime();
    /// Game seconds since the previous frame (0 while the time scale is 0).
    static double deltaTime();
    /// Real seconds since the previous frame.
    static double unscaledDeltaTime();
    /// The time scale (1 normal, 0 freezes game time).
    static double timeScale();
    /// Sets the time scale; negative values are taken as 0.
    static void SetTimeScale(double scale);
    /// Frames started so far (1 during the first frame).
    static std::uint64_t frameCount();
    /// Largest game-time step of one frame, seconds.
    static double maximumDeltaTime();
    /// Sets the largest game-time step of one frame.
    static void SetMaximumDeltaTime(double seconds);
    /// Frames per second the loop aims at; -1 runs unlimited.
    static int targetFrameRate();
    /// Sets the frame rate the loop's limiter aims at (<= 0: unlimited, stored as -1).
    static void SetTargetFrameRate(int fps);

    /// Engine loop: starts a frame that lasted `realDelta` seconds of real time.
    static void BeginFrame(double realDelta);
    /// Engine loop: back to frame 0, time 0, scale 1 (the target frame rate is kept).
    static void Reset();
};

/// Source of real time for the engine loop.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds on a monotonic scale.
    virtual double Now() const = 0;
    /// Blocks (or, for a virtual clock, jumps) until Now() >= seconds.
    virtual void SleepUntil(double seconds) = 0;
};

/// The machine's monotonic clock.
class RealClock final : public Clock {
public:
    double Now() const override;
    void SleepUntil(double seconds) override;

private:
    std::chrono::steady_clock::time_point m_origin = std::chrono::steady_clock::now();
};

/// A clock that moves only when told to.
class VirtualClock final : public Clock {
public:
    double Now() const override { return m_now; }
    /// Jumps forward to the given time (never backwards).
    void SleepUntil(double seconds) override {
        if (seconds > m_now) m_now = seconds;
    }
    /// Moves the clock forward.
    void Advance(double seconds) {
        if (seconds > 0) m_now += seconds;
    }

private:
    double m_now = 0;
};

}  // namespace Engine
