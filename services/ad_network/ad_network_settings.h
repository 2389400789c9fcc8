#pragma once
// Settings of the ad network SDK stand-in, from a JSON file and then environment overrides.
//   {
//     "initialize_latency_ms": 50,
//     "adapters": [{"class_name": "...", "state": "Ready", "description": "", "latency_ms": 5}],
//     "default": {"fill_rate": 1.0, "latency_ms": 100, "error_code": 3,
//                 "error_message": "No fill.", "show_error": false},
//     "formats": {"banner": {...}, "interstitial": {...}, "rewarded": {...}, "app_open": {...}},
//     "units": {"<unit id>": {...}},
//     "reward": {"type": "coins", "amount": 10, "countdown_seconds": 5},
//     "paid": {"value_micros": 1500, "currency": "USD", "precision": 1},
//     "screen": {"width": 1280, "height": 720, "density": 1.0},
//     "ad_expiry_seconds": 3600, "seed": 0, "headless_auto": "none",
//     "click_url": "https://ad-network.example/test-ad"
//   }
// A unit's block overrides its format's block, which overrides "default"; members left out
// keep the value of the level below. Environment (overrides "default"): SP_ADS_SETTINGS (the
// file, when no path is given), SP_ADS_FILL_RATE, SP_ADS_LATENCY_MS, SP_ADS_ERROR_CODE,
// SP_ADS_SHOW_ERROR, SP_ADS_SEED, SP_ADS_HEADLESS_AUTO.
// Thread safety: plain values; load on any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/ad_network/ad_types.h"
#include "services/common/environment.h"

namespace Services::Ads {

/// How loads and shows of a unit behave.
struct FillBehaviour {
    double fillRate = 1.0;                                  // chance that a load fills, 0..1
    int latencyMs = 100;                                    // time a load takes
    int errorCode = static_cast<int>(AdErrorCode::NoFill);  // code of a failed load
    std::string errorMessage = "No fill.";                  // message of a failed load
    bool showError = false;                                 // full-screen shows fail
};

/// A partial FillBehaviour as one level of the settings gives it.
struct FillOverride {
    std::optional<double> fillRate;
    std::optional<int> latencyMs;
    std::optional<int> errorCode;
    std::optional<std::string> errorMessage;
    std::optional<bool> showError;
    /// Applies the members that are set.
    void ApplyTo(FillBehaviour& behaviour) const;
};

/// What the built-in headless presenter does with a full-screen ad.
enum class HeadlessAuto { None, Complete, Skip };

struct AdapterSetting {
    std::string className;
    AdapterStatus status;
};

struct AdNetworkSettings {
    int initializeLatencyMs = 50;
    std::vector<AdapterSetting> adapters = {
        {"SpAds.Mediation.HouseAdapter", {AdapterState::Ready, "", 5}},
        {"SpAds.Mediation.PartnerNetworkAdapter", {AdapterState::Ready, "", 12}},
    };
    FillBehaviour defaults;
    std::map<AdFormat, FillOverride> formats;
    std::map<std::string, FillOverride> units;
    Reward reward = {"coins", 10};
    int rewardCountdownSeconds = 5;  // how long a rewarded ad runs before it grants
    AdValue paid = {1500, "USD", AdValuePrecision::Estimated};
    int screenWidth = 1280;      // pixels
    int screenHeight = 720;      // pixels
    double density = 1.0;        // pixels per density-independent pixel
    int adExpirySeconds = 3600;  // a loaded full-screen ad can be shown this long
    // The advertiser's page a tap on a test creative opens (after the app's parental gate).
    std::string clickUrl = "https://ad-network.example/test-ad";
    std::uint32_t seed = 0;  // fill draws; 0 seeds from the clock
    HeadlessAuto headlessAuto = HeadlessAuto::None;

    /// The behaviour of one unit of one format.
    FillBehaviour BehaviourFor(AdFormat format, const std::string& unitId) const;

    /// Defaults, then the JSON file (settingsFile, or SP_ADS_SETTINGS when empty), then the
    /// environment. A missing or broken file is logged and leaves the defaults.
    static AdNetworkSettings Load(const std::string& settingsFile, const Environment& env);
};

}  // namespace Services::Ads
