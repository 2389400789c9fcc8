#pragma once
// QOR::Ads::PimAdsConfig: the settings of the in-house ad network, a data asset named
// "PimAds config" (JSON under the resources folder). The environment can point the game at
// another server: HOUSE_AD_URL replaces both server base URLs and HOUSE_AD_API_KEY the access
// key, over the asset's values. There is no built-in key. A base URL that is plain HTTP and
// not on the loopback address is refused by the protocol client (the key and the push token
// travel in every request), and so is a URL that is neither http nor https.
// Thread safety: main thread only.

#include <memory>
#include <optional>
#include <string>

namespace QOR::Ads {

class PimAdsConfig {
public:
    /// Resource name of the asset.
    static constexpr const char* AssetName = "PimAds config";

    /// Reads the asset's JSON (an object; missing members keep their defaults) and applies the
    /// environment's overrides; null when the text is not a JSON object.
    static std::unique_ptr<PimAdsConfig> Parse(const std::string& text);
    /// Applies HOUSE_AD_URL and HOUSE_AD_API_KEY when they are set and not empty.
    void ApplyEnvironment();

    /// Production server base URL (path "/api/v1", no trailing slash).
    const std::string& URL_Main() const { return urlMain; }
    /// Development server base URL.
    const std::string& URL_Dev() const { return urlDev; }
    /// URL_Dev when useDevServer, else URL_Main.
    const std::string& URL() const { return useDevServer ? urlDev : urlMain; }
    /// The IP-lookup endpoint; when the asset leaves it empty, "/json/" at the server's root.
    std::string IpLookupUrl() const;
    /// This game's id in the in-house catalogue for the running platform.
    int GameStoreId() const;

    bool EnableLog() const { return enableLog; }
    bool IsBlockAds() const { return isBlockAds; }
    const std::string& ApiKey() const { return apiKey; }
    bool SendTrackingWhileEditor() const { return sendTrackingWhileEditor; }
    bool UseInterstitialAd() const { return useInterstitialAd; }
    bool UseRewardVideoAd() const { return useRewardVideoAd; }

    /// Whether a server URL may carry the key: https anywhere, http only on the loopback
    /// address (127.0.0.0/8, ::1, localhost).
    static bool IsSecureEnough(const std::string& url);
    /// Whether a media URL may be downloaded: http or https with a host.
    static bool IsDownloadable(const std::string& url);

    bool enableLog = true;
    bool useDevServer = false;
    bool sendTrackingWhileEditor = false;
    bool isBlockAds = false;
    bool useInterstitialAd = true;
    bool useRewardVideoAd = true;
    int gameStoreIdAndroid = 0;
    int gameStoreIdIos = 0;
    std::string apiKey;
    std::string urlMain;
    std::string urlDev;
    std::string ipLookupUrl;
};

}  // namespace QOR::Ads
