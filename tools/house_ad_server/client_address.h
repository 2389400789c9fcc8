#pragma once
// Which address a request came from. Behind a reverse proxy every connection comes from the
// proxy; the client's own address is then in the X-Forwarded-For header, which the proxy
// appends to. Only a proxy the configuration trusts is believed, because anyone can send the
// header.
// Thread safety: pure functions; any thread.

#include <set>
#include <string>

namespace Tools {

/// The IP address in its usual text form ("::FFFF:1.2.3.4" as "1.2.3.4", IPv6 in lower case,
/// shortest form); "" when the text is not an IP address.
std::string CanonicalIp(const std::string& text);

/// The client's address: the peer's, or, when the peer is a trusted proxy, the last address of
/// the X-Forwarded-For list (comma-separated, oldest first) that is not a trusted proxy itself.
/// A list with an entry that is not an address is not believed past it. trustedProxies holds
/// canonical addresses.
std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::set<std::string>& trustedProxies);

}  // namespace Tools
