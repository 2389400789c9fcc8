/*
 * Works out one client address from the socket's peer and the forwarded list. Each address is
 * first brought to one canonical spelling, so that comparing it with the trusted set is a plain
 * string match. The list is then split and walked from its end.
 */
#include "tools/house_ad_server/client_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tools {
namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty items are kept: "a,,b" gives three items and "" gives one. The caller stops at such an
// item.
std::vector<std::string> ListItems(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        items.push_back(Trimmed(list.substr(start, end - start)));
        start = end + 1;
    }
    return items;
}

}  // namespace

std::string CanonicalIp(const std::string& text) {
    char out[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        return inet_ntop(AF_INET, &v4, out, sizeof out) ? out : "";
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return "";
    // An IPv4 client on an IPv6 socket appears in mapped form; its last four bytes are the IPv4
    // address.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
        return inet_ntop(AF_INET, &v4, out, sizeof out) ? out : "";
    }
    return inet_ntop(AF_INET6, &v6, out, sizeof out) ? out : "";
}

std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::set<std::string>& trustedProxies) {
    std::string client = CanonicalIp(peer);
    if (client.empty()) client = peer;
    if (forwardedFor.empty()) return client;
    // Walk back from the hop nearest to us while the hops are proxies we trust.
    const std::vector<std::string> hops = ListItems(forwardedFor);
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        if (trustedProxies.count(client) == 0) return client;
        const std::string address = CanonicalIp(*hop);
        if (address.empty()) return client;
        client = address;
    }
    return client;
}

}  // namespace Tools
