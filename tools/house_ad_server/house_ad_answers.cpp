/*
 * Builds the JSON and HTML bodies the ad server sends, each from its arguments alone. The JSON
 * library escapes the values, and dump() without an indent gives one line; it throws on text that
 * is not UTF-8, so callers must pass valid UTF-8. The HTTP status is set by the caller, separately
 * from any "code" in the body.
 */
#include "tools/house_ad_server/house_ad_answers.h"

#include <nlohmann/json.hpp>

namespace Tools {

using nlohmann::json;

std::string AdGetAnswer(const std::string& baseUrl, int creatives, int adCount) {
    json data = json::array();
    // Ids start at 1, and zero creatives leave an empty array. Id 3, for example, gets store id
    // 1003 and an icon under /media/3/. The length of this list is independent of adCount.
    for (int id = 1; id <= creatives; ++id) {
        const std::string media = baseUrl + "/media/" + std::to_string(id) + "/";
        data.push_back({
            {"id", id},
            {"ad_game_store_id", 1000 + id},
            {"icon", media + "icon.png"},
            {"title", "Sample Game " + std::to_string(id)},
            {"short", "A sample creative of the local ad server"},
            {"video_url", media + "video.mp4"},
            {"website", baseUrl + "/"},
            {"banner", media + "banner.png"},
            {"install_url", baseUrl + "/install/" + std::to_string(id)},
        });
    }
    // The ads-info record declares "code" as text; its numeric-string form also reads as 200.
    json answer = {{"code", "200"}, {"message", "ok"}, {"ad_count", adCount}, {"data", data}};
    return answer.dump();
}

std::string CommandOkAnswer(const std::string& command) {
    // Here "code" is a number, unlike the text form in the ads-info record.
    return json{{"code", 200}, {"message", "ok"}, {"command", command}}.dump();
}

std::string ErrorAnswer(int code, const std::string& message) {
    return json{{"code", code}, {"message", message}}.dump();
}

std::string IpLookupAnswer(const std::string& countryCode, const std::string& region,
                           const std::string& remoteAddr) {
    json answer = {
        {"status", "success"},
        {"country", "Localland"},
        {"countryCode", countryCode},
        {"region", region},
        {"regionName", "Loopback"},
        {"city", "Localhost"},
        {"zip", "00000"},
        {"lat", 0.0},
        {"lon", 0.0},
        {"timezone", "UTC"},
        {"isp", "Loopback"},
        {"org", "Local ad server"},
        {"as", "AS0 Loopback"},
        {"query", remoteAddr},
    };
    return answer.dump();
}

std::string InstallPage(int creativeId) {
    const std::string id = std::to_string(creativeId);
    // Only a decimal number is inserted into the markup, so no HTML escaping is needed.
    return "<!doctype html><html><head><title>Sample Game " + id +
           "</title></head><body><h1>Sample Game " + id +
           "</h1><p>Install page of a sample creative of the local ad server.</p></body></html>";
}

}  // namespace Tools
