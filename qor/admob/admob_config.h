#pragma once
// QOR::Ads::AdmobConfig: the ad network adapter's settings, one data asset per platform
// ("Admob config android", "Admob config ios"), read from JSON with the field names below.
// Members left out keep the values of a new asset; a member of the wrong type keeps its default
// and is logged. The id properties answer the empty string when their format is off, the ad
// network's sample id of the platform when `useTestID` is on, else the configured id.
// Thread safety: main thread only.

#include <memory>
#include <string>

namespace QOR::Ads {

enum class BannerSizeOp {
    SmartBanner = 0,
    Banner_320x50 = 1,
    MediumRectangle_300x250 = 2,
    IABBanner_468x60 = 3,
    Leaderboard_728x90 = 4,
};

class AdmobConfig {
public:
    /// Resource name of the Android settings.
    static constexpr const char* AndroidAssetName = "Admob config android";
    /// Resource name of the settings everywhere else.
    static constexpr const char* IosAssetName = "Admob config ios";

    /// The resource name this platform loads.
    static const char* PlatformAssetName();
    /// Reads the asset's JSON; null when it is not a JSON object.
    static std::unique_ptr<AdmobConfig> Parse(const std::string& text);
    /// Registers the parser and loads this platform's asset; null when it is missing or broken.
    static AdmobConfig* LoadForPlatform();

    bool EnableLog() const { return enableLog; }
    bool UseTestID() const { return useTestID; }
    bool IsBlockAds() const { return isBlockAds; }
    /// Stops (true) or allows the adapter's work at run time.
    void SetIsBlockAds(bool block) { isBlockAds = block; }
    bool RequestOnLoadFailed() const { return requestOnLoadFailed; }
    bool UseBannerAd() const { return useBannerAd; }
    BannerSizeOp BannerSize() const { return bannerSize; }
    bool ShowBannerOnBottom() const { return showBannerOnBottom; }
    bool AutoShowBanner() const { return autoShowBanner; }
    bool UseInterstitialAd() const { return useInterstitialAd; }
    float Inter_Interval() const { return inter_interval; }
    bool UseRewardVideoAd() const { return useRewardVideoAd; }
    float Rv_interval() const { return rv_interval; }
    bool UseAOA() const { return useAOA; }

    /// The application's id at the ad network.
    std::string AppId() const;
    std::string BannerID() const;
    std::string InterID() const;
    std::string RewardVideoID() const;
    std::string AOAID() const;
    std::string NativeID() const;

    // Fields in declaration order, with the values of a new asset.
    bool enableLog = false;
    bool useTestID = false;
    bool isBlockAds = false;
    bool requestOnLoadFailed = true;
    std::string appID;
    bool useBannerAd = false;
    std::string bannerID;
    BannerSizeOp bannerSize = BannerSizeOp::SmartBanner;
    bool autoShowBanner = false;
    bool showBannerOnBottom = false;
    bool useInterstitialAd = false;
    std::string interID;
    float inter_interval = 0;
    bool useRewardVideoAd = false;
    std::string rewardVideoID;
    float rv_interval = 0;
    bool useAOA = false;
    std::string aoaID;
    bool useNative = false;
    std::string nativeID;

private:
    std::string IdFor(bool used, const char* sampleId, const std::string& configured) const;
};

}  // namespace QOR::Ads
