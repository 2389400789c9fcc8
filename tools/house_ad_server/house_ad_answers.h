#pragma once
// Answer bodies of the local in-house ad server: the ads-info record of "ad-get", the plain
// command answers, the error answers and the IP-lookup record. Each returns compact JSON text.
// Thread safety: pure functions; any thread.

#include <string>
#include <vector>

#include "tools/house_ad_server/creative_catalog.h"
#include "tools/house_ad_server/geoip_database.h"

namespace Tools {

/// "ad-get": "code", "ad_count" and "data" with the creatives, their media URLs under
/// publicUrl ("https://ads.example.org") and the install address for the caller's platform.
std::string AdGetAnswer(const std::vector<const Creative*>& creatives, const std::string& publicUrl,
                        const std::string& platform, int adCount);
/// Success answer of "token", "ad-impression", "ad-count" and "ad-click".
std::string CommandOkAnswer(const std::string& command);
/// Error answer: "code" is the status, "message" says why.
std::string ErrorAnswer(int code, const std::string& message);
/// IP-lookup record of the place for the caller at address ("query").
std::string IpLookupAnswer(const GeoPlace& place, const std::string& address);
/// Small page an install link of the server opens.
std::string InstallPage(const std::string& title);

}  // namespace Tools
