#include "qor/common/timer.h"

namespace QOR::Common {
Timer::Timer(Engine::Behaviour* mono) : _mono(mono) {}

Timer::~Timer() {
    // The routine refers to this timer: it must not outlive it.
    if (Engine::Behaviour* host = _mono.Get()) host->StopRoutine(_corou);
}

void Timer::Start(int _time, bool isUsingUnScaleTime) {
    Stop(false);
    Engine::Behaviour* host = _mono.Get();
    if (!host) return;
    _corou = host->StartRoutine(StartClockDownCorou(_time, isUsingUnScaleTime));
}

void Timer::Stop(bool callDone) {
    ++countdownId;
    IsRunning = false;
    currentTime = 0;
    if (Engine::Behaviour* host = _mono.Get()) host->StopRoutine(_corou);
    _corou = {};
    if (callDone && OnDone) OnDone();
}

Engine::Routine Timer::StartClockDownCorou(int time, bool isUsingUnScaleTime) {
    // A callback may stop or restart the timer. The engine ends a routine stopped from inside
    // itself only at its next wait, so after each callback the countdown checks that it is still
    // the current one and otherwise reports nothing more.
    const unsigned id = countdownId;
    auto replaced = [this, id] { return id != countdownId; };
    PauseClock = false;
    IsRunning = true;
    if (OnStart) OnStart();
    if (replaced()) co_return;
    currentTime = time;
    if (OnTimeChange) OnTimeChange(currentTime);
    if (replaced()) co_return;
    while (currentTime > 0) {
        // The pause is looked at only once each second has passed; after a resume a whole
        // second passes before the next step.
        bool waitedAfterPause = false;
        do {
            if (isUsingUnScaleTime) {
                co_await Engine::WaitForSecondsRealtime(1);
            } else {
                co_await Engine::WaitForSeconds(1);
            }
            if (waitedAfterPause || !PauseClock) break;
            co_await Engine::WaitUntil([this] { return !PauseClock; });
            waitedAfterPause = true;
        } while (true);
        --currentTime;
        if (OnTimeChange) OnTimeChange(currentTime);
        if (replaced()) co_return;
    }
    IsRunning = false;
    if (OnDone) OnDone();
}

}  // namespace QOR::Common
