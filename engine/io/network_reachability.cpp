/*
 * Tells whether the network is reachable, and whether over a carrier or a local network. An
 * override, when set, decides alone; otherwise a browser build asks the page, and other builds
 * list the system's interfaces and reduce them to one answer. The atomic override is the sole
 * state kept between calls.
 */
#include "engine/io/network_reachability.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <atomic>
#include <string_view>

namespace Engine {
namespace {

// -1 when no override is set, otherwise the Reachability value.
std::atomic<int> g_override{-1};

bool IsCarrierName(std::string_view name) {
    // Prefixes are matched because systems number their interfaces, as in rmnet0 or ppp1.
    for (std::string_view prefix : {"wwan", "wwp", "rmnet", "ppp"}) {
        if (name.starts_with(prefix)) return true;
    }
    return false;
}

bool IsRoutable(const sockaddr* address) {
    // getifaddrs may list an interface without an address.
    if (address == nullptr) return false;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        // Converted to host order so that the shift leaves the first two octets: A9FE0102 becomes
        // A9FE. Private ranges pass, as just zero and link-local are refused.
        const std::uint32_t ip = ntohl(v4->sin_addr.s_addr);
        const bool linkLocal = (ip >> 16) == 0xA9FE;  // 169.254.0.0/16
        return ip != 0 && !linkLocal;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr);
    }
    return false;
}

}  // namespace

Reachability NetworkReachability::Current() {
    if (const auto forced = Override()) return *forced;
#ifdef __EMSCRIPTEN__
    // A page sees no network interfaces; the browser says whether it is online.
    const int online = MAIN_THREAD_EM_ASM_INT({ return navigator.onLine ? 1 : 0; });
    // onLine does not tell the kind of link, so an online page counts as local network.
    return online ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
#else
    return Classify(ReadInterfaces());
#endif
}

void NetworkReachability::SetOverride(std::optional<Reachability> reachability) {
    // Reachability values must stay non-negative, since Override reads a negative number as no
    // override.
    g_override = reachability ? static_cast<int>(*reachability) : -1;
}

std::optional<Reachability> NetworkReachability::Override() {
    // Loaded once, so the test and the cast see the same value even if another thread changes it
    // between them.
    const int value = g_override.load();
    if (value < 0) return std::nullopt;
    return static_cast<Reachability>(value);
}

bool NetworkReachability::IsForcedOffline() {
    // An empty optional equals no value, so this is false without an override, even when the
    // device really is offline.
    return Override() == Reachability::NotReachable;
}

Reachability NetworkReachability::Classify(const std::vector<InterfaceFacts>& interfaces) {
    bool carrier = false;
    for (const auto& facts : interfaces) {
        if (!facts.up || !facts.running || facts.loopback || !facts.hasRoutableAddress) continue;
        // The first usable interface that is not a carrier's settles the answer, while a carrier
        // is merely remembered because a later entry may outrank it: rmnet0 followed by wlan0
        // gives local network.
        if (!IsCarrierName(facts.name)) return Reachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? Reachability::ReachableViaCarrierDataNetwork : Reachability::NotReachable;
}

std::vector<InterfaceFacts> NetworkReachability::ReadInterfaces() {
    std::vector<InterfaceFacts> interfaces;
#ifdef __EMSCRIPTEN__
    return interfaces;
#endif
    ifaddrs* list = nullptr;
    // A failed call yields an empty list, which Classify reports as NotReachable.
    if (getifaddrs(&list) != 0) return interfaces;
    // The list has an entry per address, so one interface can appear several times; Classify needs
    // just one entry that qualifies.
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        InterfaceFacts facts;
        facts.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        facts.up = (entry->ifa_flags & IFF_UP) != 0;
        facts.running = (entry->ifa_flags & IFF_RUNNING) != 0;
        facts.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        facts.hasRoutableAddress = IsRoutable(entry->ifa_addr);
        interfaces.push_back(std::move(facts));
    }
    freeifaddrs(list);
    return interfaces;
}

}  // namespace Engine
