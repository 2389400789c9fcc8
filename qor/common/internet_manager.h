#pragma once
// QOR::Common::InternetManager: whether the device has a network, and running an action as soon
// as it has one. Reachability only says an interface is up; callers still handle failed requests.
// Thread safety: main thread only.

#include <functional>

#include "engine/core/component.h"

namespace QOR::Common {

class InternetManager {
public:
    /// True when a carrier data network or a local area network is present.
    static bool IsInternetAvailable();
    /// Starts IEWaitInternet(callback) on the host.
    static void WaitInternet(Engine::Behaviour* host, std::function<void()> callback);
    /// Waits (checking once per frame) until the device is online, then runs the callback.
    static Engine::Routine IEWaitInternet(std::function<void()> callback);
};

}  // namespace QOR::Common
