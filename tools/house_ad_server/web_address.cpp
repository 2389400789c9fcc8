/*
 * Decides from the text alone, without any lookup, whether a web address is acceptable. Both
 * checks refuse unsafe characters, split a URL into scheme, host and rest, and then weigh the
 * scheme against the host; "" means accepted, other text is the reason. AbsoluteAddress joins a
 * path to a base URL without checking either, so the checks have to come first.
 */
#include "tools/house_ad_server/web_address.h"

#include <algorithm>
#include <cctype>

namespace Tools {
namespace {

bool HasUnsafeCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters; the cast lets UTF-8 text through.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\';
    });
}

struct Parts {
    std::string scheme, host, rest;  // rest: from the first '/', '?' or '#' after the host
};

bool Split(const std::string& url, Parts& parts) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    parts.scheme = url.substr(0, colon);
    std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t hostStart = colon + 3;
    // Without a path, query or fragment the search gives npos; min turns that into the text's
    // length, as substr(npos) would throw.
    const size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    std::string authority = url.substr(hostStart, hostEnd - hostStart);
    parts.rest = url.substr(hostEnd);
    if (authority.find('@') != std::string::npos) return false;  // no user names in links
    // An IPv6 host has colons of its own, so it ends at the bracket: "[::1]:8080" gives "[::1]",
    // where cutting at the first colon would leave "[".
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        parts.host = authority.substr(0, close + 1);
    } else {
        parts.host = authority.substr(0, authority.find(':'));
    }
    return !parts.host.empty();
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

std::string CheckServedAddress(const std::string& text) {
    if (text.empty()) return "empty";
    if (text.size() > 2000) return "longer than 2000 characters";
    if (HasUnsafeCharacter(text)) return "holds spaces, quotes or control characters";
    if (text.front() == '/') {
        // Browsers read "//host/x" as an address on another host. Two dots are refused anywhere in
        // the path, so "/a..b" fails as well.
        if (text.rfind("//", 0) == 0 || text.find("..") != std::string::npos) {
            return "a path must stay on this server";
        }
        return "";
    }
    Parts parts;
    if (!Split(text, parts)) return "not an http(s) address";
    if (parts.scheme == "https") return "";
    if (parts.scheme == "http" && IsLoopbackHost(parts.host)) return "";
    return parts.scheme == "http" ? "plain http only for a loopback host; use https"
                                  : "not an http(s) address";
}

std::string CheckBaseUrl(const std::string& text, bool plainHttpAllowed) {
    if (HasUnsafeCharacter(text)) return "holds spaces, quotes or control characters";
    Parts parts;
    if (!Split(text, parts) || (parts.scheme != "http" && parts.scheme != "https")) {
        return "not an http(s) URL";
    }
    if (parts.rest.find_first_of("?#") != std::string::npos) return "must not have a query";
    if (!parts.rest.empty() && parts.rest.back() == '/') return "must not end in '/'";
    if (parts.scheme == "http" && !plainHttpAllowed && !IsLoopbackHost(parts.host)) {
        return "plain http only for a loopback host; use https";
    }
    return "";
}

std::string AbsoluteAddress(const std::string& address, const std::string& baseUrl) {
    return !address.empty() && address.front() == '/' ? baseUrl + address : address;
}

}  // namespace Tools
