#pragma once
// QOR::Ads::SafeCallBack: base of the ad providers. Any thread drops a callback into its queue;
// the main thread drains the queue once per frame while the component is enabled. Also offers a
// delayed call counted in real time.
// Thread safety: SafeCallback may be called from any thread; everything else on the main thread.

#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/component.h"

namespace QOR::Ads {

class SafeCallBack : public Engine::Behaviour {
public:
    using Callback = std::function<void()>;

    /// Appends the callback to the main-thread queue (any thread); an absent callback is ignored.
    void SafeCallback(Callback callback);
    /// Runs the callback on the main thread after `delayTime` real-time seconds; a delay of
    /// exactly 0 goes through the queue instead (so it never runs inside this call).
    void DelayCallback(float delayTime, Callback callback);
    /// The per-frame drain: runs queued callbacks, oldest first, outside the lock; callbacks
    /// appended meanwhile run in the same frame.
    void Update() override;

protected:
    /// Waits `delayTime` real-time seconds, then invokes the callback when present.
    Engine::Routine IEDelayCallback(float delayTime, Callback callback);

    /// Callbacks waiting for the main thread, guarded by safeCallbackLock.
    std::deque<Callback> safeCallback;
    std::mutex safeCallbackLock;

private:
    bool TakeNext(Callback& out);
};

}  // namespace QOR::Ads
