#pragma once
// Network reachability: whether the machine has a network, and which kind, judged from its
// up, running, non-loopback interfaces that carry an address (link-local ones do not count).
// Mobile-broadband interfaces (wwan*, wwp*, rmnet*, ppp*) count as a carrier data network,
// every other one as a local area network. An override answers instead, for tests and for
// --offline; while it says NotReachable, web requests fail as connection errors.
// Thread safety: any thread.

#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class Reachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

/// What the classification looks at for one interface address.
struct InterfaceFacts {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasRoutableAddress = false;  // an IPv4 or IPv6 address that is not link-local
};

class NetworkReachability {
public:
    /// The override when set, otherwise the machine's interfaces as they are now.
    static Reachability Current();
    /// Answers this from now on; std::nullopt goes back to the interfaces.
    static void SetOverride(std::optional<Reachability> reachability);
    /// The override, if any.
    static std::optional<Reachability> Override();
    /// True when the override says NotReachable (--offline).
    static bool IsForcedOffline();
    /// The reachability these interfaces give: local area beats carrier beats nothing.
    static Reachability Classify(const std::vector<InterfaceFacts>& interfaces);
    /// The machine's interface addresses (getifaddrs).
    static std::vector<InterfaceFacts> ReadInterfaces();
};

}  // namespace Engine
