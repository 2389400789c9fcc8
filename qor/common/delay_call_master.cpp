/*
 * Packages waits and callbacks as coroutines driven by the engine's routine host. The functions
 * are static and share no state: each takes its arguments by value, so the coroutine frame keeps
 * its own copies across every suspension. Whatever a callback captures by reference must still
 * outlive the routine.
 */
#include "qor/common/delay_call_master.h"

namespace QOR::Common {

Engine::Routine DelayCallMaster::WaitAndDoIE(float time, std::function<void()> OnComplete,
                                             bool isUsingUnscaleTime) {
    if (isUsingUnscaleTime) {
        co_await Engine::WaitForSecondsRealtime(time);
    } else {
        co_await Engine::WaitForSeconds(time);
    }
    if (OnComplete) OnComplete();
}

Engine::Routine DelayCallMaster::RepeatCall(float timeRate, std::function<void(int)> action,
                                            bool isUsingUnscaleTime) {
    // The first call comes before any wait. The loop has no exit, so only the host can end it.
    for (int n = 0;; ++n) {
        if (action) action(n);
        if (isUsingUnscaleTime) {
            co_await Engine::WaitForSecondsRealtime(timeRate);
        } else {
            co_await Engine::WaitForSeconds(timeRate);
        }
    }
}

Engine::Routine DelayCallMaster::RepeatCall(float timeRate, std::function<void()> action,
                                            bool isUsingUnscaleTime) {
    while (true) {
        if (action) action();
        if (isUsingUnscaleTime) {
            co_await Engine::WaitForSecondsRealtime(timeRate);
        } else {
            co_await Engine::WaitForSeconds(timeRate);
        }
    }
}

Engine::Routine DelayCallMaster::RepeatCall(float timeRate, int callTimes,
                                            std::function<void(int)> action,
                                            bool isUsingUnscaleTime) {
    // With callTimes 3 and timeRate 0.5 the calls come at about 0, 0.5 and 1 s, and the routine
    // ends near 1.5 s. A count of 0 or less ends it with no call.
    for (int n = 0; n < callTimes; ++n) {
        if (action) action(n);
        if (isUsingUnscaleTime) {
            co_await Engine::WaitForSecondsRealtime(timeRate);
        } else {
            co_await Engine::WaitForSeconds(timeRate);
        }
    }
}

Engine::Routine DelayCallMaster::WaitForEndOfFrame(std::function<void()> action) {
    co_await Engine::WaitForEndOfFrame{};
    if (action) action();
}

Engine::Routine DelayCallMaster::WaitForFrame(std::function<void()> action, int frame) {
    for (int i = 0; i < frame; ++i) co_await Engine::NextFrame{};
    if (action) action();
}

}  // namespace QOR::Common
