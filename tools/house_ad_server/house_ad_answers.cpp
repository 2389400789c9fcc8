/*
 * Turns catalog entries, places and status values into response text, keeping no state between
 * calls. The ad list and the IP lookup carry text from data files, so they are dumped with a
 * handler that replaces bytes that are not UTF-8; the short command and error answers use the
 * plain dump, which throws on such bytes.
 */
#include "tools/house_ad_server/house_ad_answers.h"

#include <nlohmann/json.hpp>

#include "tools/house_ad_server/web_address.h"

namespace Tools {

using nlohmann::json;

std::string AdGetAnswer(const std::vector<const Creative*>& creatives, const std::string& publicUrl,
                        const std::string& platform, int adCount) {
    // Starts as an array so that no creatives gives [] and not null.
    json data = json::array();
    for (const Creative* c : creatives) {
        // publicUrl must not end in a slash: id 7 gives "/media/7/icon.png" after it, the form the
        // server's media route matches.
        const std::string media = publicUrl + "/media/" + std::to_string(c->id) + "/";
        data.push_back({
            {"id", c->id},
            {"ad_game_store_id", c->gameStoreId},
            {"icon", media + "icon.png"},
            {"title", c->title},
            {"short", c->shortText},
            {"video_url", media + "video.mp4"},
            {"website", AbsoluteAddress(c->website, publicUrl)},
            {"banner", media + "banner.png"},
            {"install_url", AbsoluteAddress(c->InstallFor(platform), publicUrl)},
        });
    }
    // The ads-info record declares "code" as text; its numeric-string form also reads as 200.
    json answer = {{"code", "200"}, {"message", "ok"}, {"ad_count", adCount}, {"data", data}};
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string CommandOkAnswer(const std::string& command) {
    return json{{"code", 200}, {"message", "ok"}, {"command", command}}.dump();
}

std::string ErrorAnswer(int code, const std::string& message) {
    // Here "code" is a number, unlike the text in the ad list.
    return json{{"code", code}, {"message", message}}.dump();
}

// The status is "success" for whatever place is passed, also one holding only the configured
// defaults.
std::string IpLookupAnswer(const GeoPlace& place, const std::string& address) {
    // The names of the fields a public lookup service answers; isp, org and as are not known.
    json answer = {
        {"status", "success"},
        {"country", place.country},
        {"countryCode", place.countryCode},
        {"region", place.region},
        {"regionName", place.regionName},
        {"city", place.city},
        {"zip", place.zip},
        {"lat", place.lat},
        {"lon", place.lon},
        {"timezone", place.timezone},
        {"isp", ""},
        {"org", ""},
        {"as", ""},
        {"query", address},
    };
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string InstallPage(const std::string& title) {
    std::string safe;
    // One pass over the title, so the ampersand of an added escape is not escaped again. Bytes of
    // multi-byte UTF-8 characters match none of the cases and pass unchanged.
    for (char c : title) {
        if (c == '<')
            safe += "&lt;";
        else if (c == '>')
            safe += "&gt;";
        else if (c == '&')
            safe += "&amp;";
        else if (c == '"')
            safe += "&quot;";
        else
            safe += c;
    }
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + safe +
           "</title></head><body><h1>" + safe +
           "</h1><p>Install page of a creative of the in-house ad server.</p></body></html>";
}

}  // namespace Tools
