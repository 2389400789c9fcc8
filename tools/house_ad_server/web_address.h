#pragma once
// Checks of the web addresses the server hands to games and is configured with.
// Thread safety: pure functions; any thread.

#include <string>

namespace Tools {

/// Whether the host (of a URL, without port) is a loopback one: "localhost", 127.x.y.z, [::1].
bool IsLoopbackHost(const std::string& host);
/// "" when the text is an address a game may open or fetch: an https URL, an http URL of a
/// loopback host, or a path ("/install/1") taken from the server's public base URL; else why.
std::string CheckServedAddress(const std::string& text);
/// "" when the text is a base URL: http(s)://host[:port] with an optional path, no query, no
/// trailing slash, http only for a loopback host unless plainHttpAllowed; else why.
std::string CheckBaseUrl(const std::string& text, bool plainHttpAllowed);
/// The address made absolute: a "/..." path is put after the base URL.
std::string AbsoluteAddress(const std::string& address, const std::string& baseUrl);

}  // namespace Tools
