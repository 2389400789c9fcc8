#pragma once
// QOR::Ads::PimAdsNetworking: the client of the in-house ad server. Every exchange is a POST of
// the same JSON user record to <base URL>/<command>/?access_token=<key>; the answer's "code"
// member decides success (200, as a number or a numeric text). Before the first post of a run
// the client asks the IP-lookup endpoint for the device's country and region and builds the
// record once; posts issued meanwhile all wait for it (one lookup) and are then sent. Requests run
// as stepped routines on the in-house manager's component (the host set by Init); posts issued
// before Init are held (up to 32) and sent after "token". A server URL that would send the key
// in the clear outside the loopback address is refused. A body that is not a JSON object with a
// "code" member counts as a failure, so no caller waits for ever. The access key and the push token
// never reach the log. Thread safety: main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"

namespace QOR::Ads {

class PimAdsNetworking {
public:
    /// Completion of a post: success and the response text.
    using Completion = std::function<void(bool, const std::string&)>;

    /// Request methods; the method string sent is the member's name.
    enum class RequestMethob { POST = 0, GET = 1, PUT = 2 };

    /// The user record, the body of every post (fifteen texts, in this order).
    struct DataPost {
        /// Builds the record from the lookup's codes and the device facts.
        DataPost(std::string countryCode, std::string regionCode);
        DataPost() = default;

        std::string device_id, email, country_code, region_code, year_of_birth, gender, device_type,
            brand, manufacturer, os_system, os_version, screen_resolution, game_store_id, fb_token,
            fb_topic;

        const std::string& Device_id() const { return device_id; }
        const std::string& Country_code() const { return country_code; }
        const std::string& Region_code() const { return region_code; }
        const std::string& Fb_token() const { return fb_token; }
        void SetFb_token(std::string value) { fb_token = std::move(value); }

        template <class V>
        void Fields(V& v) {
            v("device_id", device_id);
            v("email", email);
            v("country_code", country_code);
            v("region_code", region_code);
            v("year_of_birth", year_of_birth);
            v("gender", gender);
            v("device_type", device_type);
            v("brand", brand);
            v("manufacturer", manufacturer);
            v("os_system", os_system);
            v("os_version", os_version);
            v("screen_resolution", screen_resolution);
            v("game_store_id", game_store_id);
            v("fb_token", fb_token);
            v("fb_topic", fb_topic);
        }
    };

    /// The IP-lookup answer; only countryCode and region are used.
    struct IpUser {
        std::string status, country, countryCode, region, regionName, city, zip;
        float lat = 0, lon = 0;
        std::string timezone, isp, org, as, query;

        const std::string& CountryCode() const { return countryCode; }
        const std::string& Region() const { return region; }

        template <class V>
        void Fields(V& v) {
            v("status", status);
            v("country", country);
            v("countryCode", countryCode);
            v("region", region);
            v("regionName", regionName);
            v("city", city);
            v("zip", zip);
            v("lat", lat);
            v("lon", lon);
            v("timezone", timezone);
            v("isp", isp);
            v("org", org);
            v("as", as);
            v("query", query);
        }
    };

    /// The fixed placeholder address every device sends.
    static constexpr const char* PlaceholderEmail = "player@example.invalid";
    /// The longest answer of the ad server read (a 16-creative list is a few KiB); a longer one
    /// fails its post with "Answer too large" and is never held whole.
    static constexpr std::uint64_t MaxAnswerBytes = 1 << 20;
    /// The longest IP-lookup answer read (a few hundred bytes); a longer one fails the lookup.
    static constexpr std::uint64_t MaxLookupBytes = 64 * 1024;

    /// True outside the editor, or when the configuration lets tracking out of the editor.
    static bool IsSendTracking();
    /// Stores the host and the log switch, then posts "token".
    static void Init(Engine::Behaviour* host, bool enableLog, Completion onComplete);
    /// Posts the user record under `cmd` (building the record first when needed). A tracking
    /// post about a server creative names it with its id (`adId` > 0, see RequestServer).
    static void PostData(const std::string& cmd, Completion onComplete = nullptr, int adId = 0);
    /// Makes sure the user record exists, then runs onComplete.
    static Engine::Routine WaitPostData(std::function<void()> onComplete);
    /// One request to <URL>/<cmd>/?access_token=<header>, reported to onComplete; with
    /// `adId` > 0 the URL ends in "&ad_id=<adId>", a parameter servers that count per creative
    /// read and others ignore (the body stays the same record).
    static Engine::Routine RequestServer(std::string cmd, RequestMethob requestMethob,
                                         std::string data, std::string header,
                                         Completion onComplete, int adId = 0);

    /// The answer's "code" as an integer (a JSON number or numeric text that fits); none when
    /// the body is no JSON object, has no "code", or its code does not convert (logged).
    static std::optional<long long> AnswerCode(const std::string& body);
    /// The user record, or null before the lookup finished.
    static const DataPost* UserRecord();
    /// Whether the user record exists.
    static bool IsDataPostable();
    /// The URL with the access_token value replaced by "***" (for log lines).
    static std::string MaskAccessToken(const std::string& url);
    /// The text with the access key and the push token replaced by "***" (for log lines).
    static std::string RedactSecrets(std::string text);
    /// Forgets the host, the record and the waiting post (tests: a fresh run).
    static void Reset();
};

}  // namespace QOR::Ads
