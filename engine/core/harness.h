#pragma once
// Headless harness for tests and the app's --headless mode: the real engine loop on a virtual
// clock stepped by exactly 1/60 s per frame (Time::targetFrameRate does not change the step).
// It captures the log (console silenced) and seeds Random, so runs repeat. Build on it by
// deriving (the UI adds pointer injection) or by free functions taking a Harness&.
// Destroying the harness destroys the scene, so OnDisable/OnDestroy run then: declare whatever
// those callbacks touch before the harness. Quit() first sends the quit notifications.
// Thread safety: main thread only.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/log_capture.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine {

class GameObject;

class Harness {
public:
    /// One frame's step in seconds.
    static constexpr double kStep = 1.0 / 60.0;

    /// Fresh engine, captured log, Random seeded with `seed`.
    explicit Harness(std::uint32_t seed = 1);
    virtual ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    /// Advances the clock by one step and runs one frame.
    void StepFrame();
    /// Runs `count` frames.
    void StepFrames(int count);
    /// Runs as many frames as `seconds` of real time take (rounded to whole frames, at least one
    /// for a positive time).
    void StepSeconds(double seconds);
    /// Steps frames until `done` holds (checked before each frame) or `maxSeconds` pass; true if
    /// it held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);
    /// Object by path from the scene roots, e.g. "Canvas/Home/PlayButton"; nullptr if none.
    GameObject* Find(std::string_view path) const;
    /// The log lines captured since the harness started.
    const LogCapture& Log() const { return m_log; }
    /// Sends the quit notifications and destroys the scene, as the app does when it ends.
    void Quit();

    /// The engine loop.
    Runtime& runtime() { return m_runtime; }
    /// The virtual clock.
    VirtualClock& clock() { return m_clock; }

protected:
    VirtualClock m_clock;
    LogCapture m_log;
    Runtime m_runtime;
};

}  // namespace Engine
