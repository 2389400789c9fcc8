#pragma once
// QOR::Common::DelayCallMaster: builders of stepped routines for common timing patterns. Each
// operation only builds the routine; the caller starts it on a host of its choice
// (host->StartRoutine(DelayCallMaster::WaitAndDoIE(...))) and may stop it there.
// Absent callbacks are skipped; the routines still wait and end as described.
// Thread safety: main thread only.

#include <functional>

#include "engine/core/routine.h"

namespace QOR::Common {

class DelayCallMaster {
public:
    /// Waits `time` seconds (real time when asked), then runs OnComplete.
    static Engine::Routine WaitAndDoIE(float time, std::function<void()> OnComplete,
                                       bool isUsingUnscaleTime);
    /// Endlessly: action(n) for n = 0, 1, 2, ..., waiting `timeRate` seconds after each call.
    static Engine::Routine RepeatCall(float timeRate, std::function<void(int)> action,
                                      bool isUsingUnscaleTime);
    /// Endlessly: action(), then a wait of `timeRate` seconds.
    static Engine::Routine RepeatCall(float timeRate, std::function<void()> action,
                                      bool isUsingUnscaleTime);
    /// action(n) for n = 0 .. callTimes-1, each followed by a wait of `timeRate` seconds.
    static Engine::Routine RepeatCall(float timeRate, int callTimes,
                                      std::function<void(int)> action, bool isUsingUnscaleTime);
    /// Runs action at the end of the current frame, after it has been drawn.
    static Engine::Routine WaitForEndOfFrame(std::function<void()> action);
    /// Lets `frame` frames pass, then runs action (at once when frame <= 0).
    static Engine::Routine WaitForFrame(std::function<void()> action, int frame);
};

}  // namespace QOR::Common
