/*
 * Reads the engine's current reachability and, through a coroutine on a host behaviour, delays a
 * callback until a network is present.
 */
#include "qor/common/internet_manager.h"

#include "engine/io/network_reachability.h"

namespace QOR::Common {

bool InternetManager::IsInternetAvailable() {
    return Engine::NetworkReachability::Current() != Engine::Reachability::NotReachable;
}

void InternetManager::WaitInternet(Engine::Behaviour* host, std::function<void()> callback) {
    // Without a host nothing waits, and the callback is dropped without being run.
    if (!host) return;
    host->StartRoutine(IEWaitInternet(std::move(callback)));
}

Engine::Routine InternetManager::IEWaitInternet(std::function<void()> callback) {
    // One shared, stateless condition serves every waiting routine.
    static const std::function<bool()> ieWaitInternet = [] { return IsInternetAvailable(); };
    co_await Engine::WaitUntil(ieWaitInternet);
    if (callback) callback();
}

}  // namespace QOR::Common
