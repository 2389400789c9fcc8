#pragma once
// Value types of the ad network SDK stand-in: errors, adapter status, request configuration,
// requests, paid values, rewards, response information, banner sizes and positions.
// Thread safety: plain values; any thread.

#include <cstdint>
#include <map>
#include <string>

namespace Services::Ads {

/// Load error codes.
enum class AdErrorCode {
    InternalError = 0,   // the SDK failed inside
    InvalidRequest = 1,  // bad unit id or request
    NetworkError = 2,    // no connection to the ad servers
    NoFill = 3,          // no ad to serve
    AdAlreadyUsed = 4,   // a full-screen ad is shown once
    AdExpired = 5,       // a loaded ad is too old to show
};

/// A failed load or show.
struct AdError {
    int code = 0;         // an AdErrorCode value or the code set in the settings
    std::string message;  // human-readable reason
    std::string domain = "com.shapepuzzle.ads";  // where the error comes from
    /// "Code: N, Message: ..., Domain: ..." as logs show it.
    std::string ToString() const;
};

/// Readiness of one mediation adapter after initialisation.
enum class AdapterState { NotReady, Ready };
/// "NotReady" or "Ready".
const char* AdapterStateName(AdapterState state);

struct AdapterStatus {
    AdapterState state = AdapterState::Ready;
    std::string description;  // why it is not ready, or empty
    int latencyMs = 0;        // how long its start-up took
};

/// Adapter class name -> status, as the initialisation completion lists it.
using InitializationStatus = std::map<std::string, AdapterStatus>;

/// The child-directed-treatment tag of the request configuration.
enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment =
        TagForChildDirectedTreatment::Unspecified;
    /// Whether ads must be treated as child-directed.
    bool IsChildDirected() const {
        return tagForChildDirectedTreatment == TagForChildDirectedTreatment::True;
    }
};

/// An ad request; CreateAdRequest of the adapter gives an empty one.
struct AdRequest {
    std::map<std::string, std::string> extras;  // network extras, none by default
};

/// How exact a paid value is.
enum class AdValuePrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

/// Revenue of one paid event.
struct AdValue {
    std::int64_t valueMicros = 0;  // value in millionths of the currency unit
    std::string currencyCode;      // ISO 4217 code
    AdValuePrecision precision = AdValuePrecision::Unknown;
};

/// What a rewarded ad grants.
struct Reward {
    std::string type;
    double amount = 0;
};

/// Information about the response that filled an ad.
struct ResponseInfo {
    std::string responseId;
    std::string mediationAdapterClassName;
    /// A one-line text form with both members.
    std::string ToString() const;
};

/// Banner size in density-independent pixels; full width follows the screen.
struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;  // the smart banner: screen width, height by screen height

    static AdSize Banner() { return {320, 50, false}; }            // 320x50
    static AdSize IABBanner() { return {468, 60, false}; }         // 468x60
    static AdSize Leaderboard() { return {728, 90, false}; }       // 728x90
    static AdSize MediumRectangle() { return {300, 250, false}; }  // 300x250
    static AdSize SmartBanner() { return {0, 0, true}; }           // full width
    bool operator==(const AdSize&) const = default;
};

/// The screen edge a banner sits at.
enum class AdPosition { Top, Bottom };

/// The ad formats, for settings and presentations.
enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
/// "banner", "interstitial", "rewarded", "app_open".
const char* AdFormatName(AdFormat format);

}  // namespace Services::Ads
