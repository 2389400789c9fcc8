#pragma once
// QOR::Ads::ConstValue: the vocabulary of the ads layer: log tags, network names, server
// commands, the default creative's file names and keys, and the persistent counter keys.
// Thread safety: constants only; any thread.

#include <string>

namespace QOR::Ads {

struct ConstValue {
    // Log tags of the ad network adapter and of the in-house lines.
    static constexpr const char* Banner = "Banner";
    static constexpr const char* Interstitial = "Interstitial";
    static constexpr const char* RewardVideo = "RewardVideo";
    static constexpr const char* RewardInter = "RewardInter";

    // Network names.
    static constexpr const char* AdmobAds = "admob";
    static constexpr const char* PimAds = "pim_ads";

    // In-house server commands.
    static constexpr const char* Token = "token";
    static constexpr const char* AdCount = "ad-count";
    static constexpr const char* AdImpression = "ad-impression";
    static constexpr const char* AdClick = "ad-click";
    static constexpr const char* AdGet = "ad-get";

    // The default creative kept on the device.
    static constexpr const char* DefaultTitleKey = "default_title_pim";
    static constexpr const char* DefaultUrlGameKey = "default_url_pim";
    static constexpr const char* DefaultIconPath = "default_icon.png";
    static constexpr const char* DefaultBannerPath = "default_banner.png";
    static constexpr const char* DefaultVideoClipPath = "default_video.mp4";

    // Persistent counters of full-screen shows and in-house clicks (preferences integers).
    static constexpr const char* ShowAdCountKey = "show_ads_count";
    static constexpr const char* ShowPimAdCountKey = "show_pim_ads_count";
    static constexpr const char* ClickPimAdCountKey = "click_pim_ads_count";

    /// Start of the short paths of the creatives' videos.
    static constexpr const char* TempVideoPrefix = "temp_video_";
    /// "temp_video_{order}.mp4": the short path of the video of the creative at `order`.
    static std::string GetVideoClipShortPath(int order) {
        return TempVideoPrefix + std::to_string(order) + ".mp4";
    }
};

}  // namespace QOR::Ads
