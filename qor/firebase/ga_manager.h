#pragma once
// QOR::FirebaseLib::FA::GAManager: the ads layer's event logger, a data asset named
// "GA setting" with two switches: `debug` writes an information line per event and user
// property, `sendTracking` hands them to the analytics client. Instance() loads the asset on
// first use and switches the client's collection on. When the asset is missing the error line
// is written at every access (each one tries again) and the events go out with the switches
// of a new asset (both on), so callers never meet an absent logger.
// Thread safety: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/analytics/analytics_client.h"

namespace QOR::FirebaseLib::FA {

class GAManager {
public:
    /// Resource name of the settings asset.
    static constexpr const char* AssetName = "GA setting";

    /// Event-name stems.
    struct EventName {
        static constexpr const char* Interstitial_Pos = "inter_pos";
        static constexpr const char* Interstitial_Show = "inter_show";
        static constexpr const char* Interstitial_Click = "inter_click";
        static constexpr const char* RewardVideo_Pos = "rv_display";
        static constexpr const char* RewardVideo_Show = "rv_show";
        static constexpr const char* RewardVideo_Click = "rv_click";
        static constexpr const char* RewardInter_Pos = "ri_pos";
        static constexpr const char* RewardInter_Show = "ri_show";
        static constexpr const char* Icons_Display = "icons_display";
        static constexpr const char* Icons_Click = "icons_click";
        static constexpr const char* Native_Display = "native_display";
        static constexpr const char* Native_Click = "native_click";
        static constexpr const char* IAP = "iap";
        static constexpr const char* Remove_Ads = "remove_ads";
        static constexpr const char* Show_Remove_ads = "show_remove_ads";
    };

    /// The loaded asset (loading it first when needed); the built-in fallback when it is missing.
    static GAManager* Instance();
    /// Loads "GA setting" (an error line when missing) and switches analytics collection on.
    static void InitializeFirebaseAnalytics();
    /// Forgets the loaded asset, so the next Instance() loads it again (tests, resource changes).
    static void Unload();
    /// Reads the asset's JSON ({"debug":true,"sendTracking":true}); null when it is not an object.
    static std::unique_ptr<GAManager> Parse(const std::string& text);

    /// Does nothing; touching Instance() loads the asset.
    void Preload() {}

    /// Whether an information line is written per event and property.
    bool Debug() const { return debug; }
    /// Whether events and properties are sent.
    bool SendTracking() const { return sendTracking; }

    /// Logs an event with parameters, in their order.
    void LogEvent(const std::string& name,
                  const std::vector<Services::AnalyticsParameter>& parameters);
    /// Logs an event with one parameter, or none when absent.
    void LogEvent(const std::string& name,
                  const std::optional<Services::AnalyticsParameter>& parameter = std::nullopt);
    /// Sets a user property.
    void SetUserProperties(const std::string& name, const std::string& property);

    /// "inter_pos_" + pos.
    void TrackPosInterAds(const std::string& pos);
    /// "inter_show_" + adsNet + "_" + showPos.
    void TrackShowInterAds(const std::string& showPos, const std::string& adsNet);
    /// "inter_click".
    void TrackClickInterAds();
    /// "rv_display_" + displayPos.
    void TrackDisplayRewardVideoAds(const std::string& displayPos);
    /// "rv_show_" + adsNet + "_" + showPos.
    void TrackShowRewardVideoAds(const std::string& showPos, const std::string& adsNet);
    /// "rv_click".
    void TrackClickVideoRewardAds();
    /// "ri_pos_" + pos.
    void TrackPosRewardInterAds(const std::string& pos);
    /// "ri_show_" + showPos.
    void TrackShowRewardInterAds(const std::string& showPos);
    /// "icons_display".
    void TrackShowIcons();
    /// "icons_click".
    void TrackClickIcons();
    /// "native_display".
    void TrackShowNative();
    /// "native_click".
    void TrackClickNative();
    /// "iap_show_remove_ads".
    void TrackShowRemoveAds();
    /// "iap_remove_ads".
    void TrackBuyRemoveAds();

private:
    void WriteEventLine(const std::string& name) const;

    bool debug = true;
    bool sendTracking = true;
};

}  // namespace QOR::FirebaseLib::FA
