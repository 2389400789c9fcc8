/*
 * Turns a JSON text into the ad settings and answers questions about URLs. Parse starts from the
 * defaults, overwrites each listed member that is present with the right type, trims the server
 * addresses and lets environment variables have the last word. The URL checks and the fallback
 * lookup address share SplitUrl, so they agree on what counts as a well-formed URL.
 */
#include "qor/pim_ads/pim_ads_config.h"

#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json_number.h"
#include "qor/common/master.h"

namespace QOR::Ads {
namespace {

struct UrlParts {
    std::string scheme;  // lower case
    std::string host;    // without brackets or port
    std::string root;    // scheme://authority
};

// Changes ASCII letters only, so the result does not depend on the process locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::optional<UrlParts> SplitUrl(const std::string& url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) return std::nullopt;
    UrlParts parts;
    parts.scheme = Lower(std::string_view(url).substr(0, schemeEnd));
    const auto authorityStart = schemeEnd + 3;
    const auto authorityEnd = url.find_first_of("/?#", authorityStart);
    std::string authority = url.substr(authorityStart, authorityEnd == std::string::npos
                                                           ? std::string::npos
                                                           : authorityEnd - authorityStart);
    if (authority.find('@') != std::string::npos) return std::nullopt;  // no credentials in URLs
    parts.root = url.substr(0, authorityStart + authority.size());
    // An IPv6 address contains colons itself, so it is read up to the closing bracket; cutting at
    // the first colon, as for other hosts, would break it.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        parts.host = authority.substr(1, close - 1);
    } else {
        parts.host = authority.substr(0, authority.find(':'));
    }
    parts.host = Lower(parts.host);
    // Catches an authority that is empty or consists of a port alone, such as ":80".
    if (parts.host.empty()) return std::nullopt;
    return parts;
}

// 127.0.0.0/8 written as a dotted address, "::1" or "localhost"; names that merely start with
// "127." (127.0.0.1.example.com) are not loopback.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

std::string StripTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// Only the kind of value is named: a misplaced key must not reach the log.
void KeepDefault(const char* key, const nlohmann::json& found, const char* why) {
    Engine::Log::Warning(std::string("PimAds config: \"") + key + "\" (a " + found.type_name() +
                         ") is " + why + "; the default is kept");
}

// Each member of the wrong type, or a number that does not fit, keeps its default (logged).
void Read(const nlohmann::json& json, const char* key, bool& field) {
    const auto it = json.find(key);
    // A missing key and an explicit null both keep the default without a log entry; a warning is
    // reserved for values that are present but unusable.
    if (it == json.end() || it->is_null()) return;
    if (!it->is_boolean()) return KeepDefault(key, *it, "not true or false");
    field = it->get<bool>();
}

void Read(const nlohmann::json& json, const char* key, int& field) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return;
    // The conversion reports a fault instead of a value when the number cannot be used, and that
    // fault supplies the reason in the log.
    const Engine::CheckedNumber<int> number = Engine::JsonInteger<int>(*it);
    if (!number.value) return KeepDefault(key, *it, Engine::DescribeFault(number.fault));
    field = *number.value;
}

void Read(const nlohmann::json& json, const char* key, std::string& field) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return;
    if (!it->is_string()) return KeepDefault(key, *it, "not a text");
    field = it->get<std::string>();
}

}  // namespace

std::unique_ptr<PimAdsConfig> PimAdsConfig::Parse(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object.
    // It therefore returns null just like valid JSON of another kind, such as an array.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return nullptr;
    auto config = std::make_unique<PimAdsConfig>();
    // The type of the field selects the Read overload, so changing a member's type also changes
    // which JSON values it accepts.
    Read(json, "enableLog", config->enableLog);
    Read(json, "useDevServer", config->useDevServer);
    Read(json, "sendTrackingWhileEditor", config->sendTrackingWhileEditor);
    Read(json, "isBlockAds", config->isBlockAds);
    Read(json, "useInterstitialAd", config->useInterstitialAd);
    Read(json, "useRewardVideoAd", config->useRewardVideoAd);
    Read(json, "gameStoreIdAndroid", config->gameStoreIdAndroid);
    Read(json, "gameStoreIdIos", config->gameStoreIdIos);
    Read(json, "apiKey", config->apiKey);
    Read(json, "urlMain", config->urlMain);
    Read(json, "urlDev", config->urlDev);
    Read(json, "ipLookupUrl", config->ipLookupUrl);
    config->urlMain = StripTrailingSlash(config->urlMain);
    config->urlDev = StripTrailingSlash(config->urlDev);
    // Runs after the file's values are in place, so the environment overrides them.
    config->ApplyEnvironment();
    return config;
}

void PimAdsConfig::ApplyEnvironment() {
    // An unset variable and an empty one are treated alike: the configured value stays. A given
    // address replaces both the main and the development server.
    if (const char* url = std::getenv("HOUSE_AD_URL"); url && *url) {
        urlMain = urlDev = StripTrailingSlash(url);
    }
    if (const char* key = std::getenv("HOUSE_AD_API_KEY"); key && *key) apiKey = key;
}

// An explicit setting wins. Otherwise the path of the server address is dropped and "/json/" is
// added to its root; if that address cannot be split, the result is empty and callers must expect
// that.
std::string PimAdsConfig::IpLookupUrl() const {
    if (!ipLookupUrl.empty()) return ipLookupUrl;
    const auto parts = SplitUrl(URL());
    return parts ? parts->root + "/json/" : std::string();
}

int PimAdsConfig::GameStoreId() const {
    return Common::Master::IsAndroid() ? gameStoreIdAndroid : gameStoreIdIos;
}

// Accepts https for any host and plain http for loopback hosts. SplitUrl has lowered the scheme,
// so "HTTPS" matches too, and a URL it rejects counts as not acceptable.
bool PimAdsConfig::IsSecureEnough(const std::string& url) {
    const auto parts = SplitUrl(url);
    if (!parts) return false;
    if (parts->scheme == "https") return true;
    return parts->scheme == "http" && IsLoopbackHost(parts->host);
}

// Looser than IsSecureEnough: plain http passes for any host, while other schemes and text that
// cannot be split are refused.
bool PimAdsConfig::IsDownloadable(const std::string& url) {
    const auto parts = SplitUrl(url);
    return parts && (parts->scheme == "http" || parts->scheme == "https");
}

}  // namespace QOR::Ads
