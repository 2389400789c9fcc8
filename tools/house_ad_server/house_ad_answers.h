#pragma once
// Answer bodies of the local in-house ad server: the ads-info record of "ad-get", the plain
// command answers, the error answers and the IP-lookup record. Each returns compact JSON text.
// Thread safety: pure functions; any thread.

#include <string>

namespace Tools {

/// "ad-get": "code", "ad_count" and "data" with creatives 1..creatives whose media URLs point
/// at baseUrl ("http://127.0.0.1:PORT").
std::string AdGetAnswer(const std::string& baseUrl, int creatives, int adCount);
/// Success answer of "token", "ad-impression", "ad-count" and "ad-click".
std::string CommandOkAnswer(const std::string& command);
/// Error answer: "code" is the status, "message" says why.
std::string ErrorAnswer(int code, const std::string& message);
/// IP-lookup record for the caller at remoteAddr.
std::string IpLookupAnswer(const std::string& countryCode, const std::string& region,
                           const std::string& remoteAddr);
/// Small page an install link opens.
std::string InstallPage(int creativeId);

}  // namespace Tools
