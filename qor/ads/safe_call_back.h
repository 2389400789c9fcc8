#pragma once
// QOR::Ads::SafeCallBack: base of the ad providers. Any thread hands it a callback for the main
// thread; the callbacks run in the engine's main-thread phase of the frame (MainThread::Post,
// keyed by this component), in the order they were given, while the component is enabled, and
// never after it is destroyed. Also offers a delayed call counted in real time.
// Thread safety: SafeCallback may be called from any thread; everything else on the main thread.

#include <functional>

#include "engine/core/component.h"

namespace QOR::Ads {

class SafeCallBack : public Engine::Behaviour {
public:
    using Callback = std::function<void()>;

    /// Queues the callback for the main thread (any thread); an absent callback is ignored.
    /// Callbacks queued while the component is disabled wait for its next enabled frame;
    /// callbacks queued by a running callback run in the same frame.
    void SafeCallback(Callback callback);
    /// Runs the callback on the main thread after `delayTime` real-time seconds; a delay of
    /// exactly 0 goes through the queue instead (so it never runs inside this call).
    void DelayCallback(float delayTime, Callback callback);

protected:
    /// Waits `delayTime` real-time seconds, then invokes the callback when present.
    Engine::Routine IEDelayCallback(float delayTime, Callback callback);
};

}  // namespace QOR::Ads
