#include "qor/ads/safe_call_back.h"

namespace QOR::Ads {

void SafeCallBack::SafeCallback(Callback callback) {
    if (!callback) return;
    std::lock_guard lock(safeCallbackLock);
    safeCallback.push_back(std::move(callback));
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

bool SafeCallBack::TakeNext(Callback& out) {
    std::lock_guard lock(safeCallbackLock);
    if (safeCallback.empty()) return false;
    out = std::move(safeCallback.front());
    safeCallback.pop_front();
    return true;
}

void SafeCallBack::Update() {
    // The lock is held only to take one callback, never while it runs, so a callback may queue
    // more work (it runs in this same drain) and producers never wait on game code. A callback
    // that throws ends this frame's drain; the rest stay queued for the next frame.
    Callback callback;
    while (TakeNext(callback)) {
        if (callback) callback();
    }
}

}  // namespace QOR::Ads
