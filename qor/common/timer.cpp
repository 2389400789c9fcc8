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
    IsRunning = false;
    currentTime = 0;
    if (Engine::Behaviour* host = _mono.Get()) host->StopRoutine(_corou);
    _corou = {};
    if (callDone && OnDone) OnDone();
}

Engine::Routine Timer::StartClockDownCorou(int time, bool isUsingUnScaleTime) {
    PauseClock = false;
    IsRunning = true;
    if (OnStart) OnStart();
    currentTime = time;
    if (OnTimeChange) OnTimeChange(currentTime);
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
    }
    IsRunning = false;
    if (OnDone) OnDone();
}

}  // namespace QOR::Common
