#include "qor/ads/safe_call_back.h"

#include "engine/core/main_thread.h"

namespace QOR::Ads {

void SafeCallBack::SafeCallback(Callback callback) {
    if (!callback) return;
    // Keyed by this component: a callback that arrives after it is destroyed is dropped.
    Engine::MainThread::Post(handle(), std::move(callback),
                             Engine::MainThread::Delivery::WhenEnabled);
}

void SafeCallBack::DelayCallback(float delayTime, Callback callback) {
    if (!callback) return;
    if (delayTime == 0) {
        SafeCallback(std::move(callback));
        return;
    }
    StartRoutine(IEDelayCallback(delayTime, std::move(callback)));
}

Engine::Routine SafeCallBack::IEDelayCallback(float delayTime, Callback callback) {
    co_await Engine::WaitForSecondsRealtime(delayTime);
    if (callback) callback();
}

}  // namespace QOR::Ads
