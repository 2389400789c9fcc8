#pragma once
// The rules a request header must keep, shared by the desktop (curl) and browser (fetch) web
// requests: nothing in a name or value may end the line (CR, LF or NUL) and a name holds no
// colon, so a header taken from elsewhere can never add one of its own.
// Thread safety: pure functions.

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Engine::RequestHeader {

/// Whether the text holds a character that would end a header line.
inline bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos ||
           text.find('\0') != std::string_view::npos;
}

/// Whether the name and value make one well-formed header line.
inline bool IsWellFormed(std::string_view name, std::string_view value) {
    return !name.empty() && !HasLineBreak(name) && !HasLineBreak(value) &&
           name.find(':') == std::string_view::npos;
}

/// Whether the name is Content-Type, in any case.
inline bool IsContentType(std::string_view name) {
    constexpr std::string_view kContentType = "content-type";
    return std::equal(
        name.begin(), name.end(), kContentType.begin(), kContentType.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace Engine::RequestHeader
