#pragma once
// How long the game's frames take on the machine's clock, for `--frame-times` (a summary of the
// whole run in the log at the end) and the script command `frame-times FILE` (a summary of the
// frames since the previous one, so a script can time one stretch, such as a drag).
// A frame's time runs from the start of one frame's input phase to the start of the next, less
// what the frame limiter slept in between (the window's clock, a MeteredClock, tells the meter):
// the work of one whole frame (input, updates, routines, tweens, drawing and presenting) and, in
// a scripted run, the script's own work between two frames. Headless runs never sleep.
// Thread safety: main thread only.

#include <cstddef>
#include <span>
#include <string>

#include "engine/core/time.h"

namespace ShapePuzzle {

/// A summary of frame times, in milliseconds.
struct FrameTimes {
    std::size_t frames = 0;
    double medianMs = 0;
    double p95Ms = 0;  // 95 frames in 100 took at most this long
    double maxMs = 0;
};

/// The summary of frame times in milliseconds (percentiles by nearest rank).
FrameTimes SummariseFrames(std::span<const float> milliseconds);
/// "N frames, median X ms, p95 Y ms, max Z ms".
std::string Describe(const FrameTimes& times);

class FrameMeter {
public:
    /// Starts timing every frame the engine runs (a frame hook); the first frame only starts it.
    static void Install();
    /// Stops timing and forgets the frames.
    static void Uninstall();
    /// Whether frames are being timed.
    static bool Installed();
    /// The frame limiter slept this long since the frame began (MeteredClock calls it).
    static void AddSleep(double seconds);
    /// The frames timed since the previous span (or Install), and starts a new span.
    static FrameTimes TakeSpan();
    /// Every frame timed since Install.
    static FrameTimes Whole();
};

/// The machine's monotonic clock, telling the frame meter how long it slept.
class MeteredClock final : public Engine::Clock {
public:
    double Now() const override { return m_clock.Now(); }
    void SleepUntil(double seconds) override;

private:
    Engine::RealClock m_clock;
};

}  // namespace ShapePuzzle
