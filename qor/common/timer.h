#pragma once
// QOR::Common::Timer: a whole-second countdown run as a stepped routine on a host behaviour.
// Reports its start, every value it counts through and its end; can be paused; counts real time or
// game time. When the host is disabled or destroyed the countdown ends silently (no OnDone).
// Thread safety: main thread only.

#include <functional>

#include "engine/core/component.h"

namespace QOR::Common {

class Timer {
public:
    /// A timer whose routines run on `mono`.
    explicit Timer(Engine::Behaviour* mono);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    /// Runs when a countdown starts.
    std::function<void()> OnStart;
    /// Runs with each new value of the count, the start value included.
    std::function<void(int)> OnTimeChange;
    /// Runs when the count reaches 0 or below, or on Stop(true).
    std::function<void()> OnDone;
    /// While true the count does not go down.
    bool PauseClock = false;
    /// A countdown is in progress.
    bool IsRunning = false;

    /// Stops any countdown, then counts down from `_time` seconds (real time when asked).
    void Start(int _time, bool isUsingUnScaleTime);
    /// Ends the countdown; runs OnDone when `callDone`.
    void Stop(bool callDone);
    /// The current count.
    int CurrentTime() const { return currentTime; }

private:
    Engine::Routine StartClockDownCorou(int time, bool isUsingUnScaleTime);

    Engine::ObjectRef<Engine::Behaviour> _mono;
    Engine::RoutineHandle _corou;
    int currentTime = 0;
    unsigned countdownId = 0;  // changes with every Stop, so a stopped countdown knows it
};

}  // namespace QOR::Common
