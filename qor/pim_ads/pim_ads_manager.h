#pragma once
// QOR::Ads::PimAdsManager: runs the in-house ad network on the device. It registers the device
// with the in-house server ("token"), fetches the creatives ("ad-get"), has every creative's
// icon, banner and video downloaded, keeps the first creative that becomes ready on the device
// as the default for the next run ("default_icon.png", "default_banner.png",
// "default_video.mp4", "default_title_pim", "default_url_pim"), and shows an in-house
// interstitial or rewarded video by choosing one ready creative at random (a server creative,
// else the default one). The ads front adds it to its own object and calls Setup once; the
// full-screen formats are created as its children from the templates "Interstitials ads
// portrait"/"landscape" and "Video reward ads portrait"/"landscape" (the orientation at the
// first show decides for the run). One answer gives at most MaxCreatives creatives (the rest
// are ignored, logged). The creatives' videos ("temp_video_{0}.mp4") are removed when the
// manager ends and, left by a run that did not end, at the next set-up.
// Thread safety: main thread only (SafeCallback of the base may be called from any thread).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "qor/ads/safe_call_back.h"
#include "qor/pim_ads/ad_asset.h"
#include "qor/pim_ads/ad_get_data.h"
#include "qor/pim_ads/pim_ads_config.h"

namespace QOR::Ads {

namespace Format {
class InterstitialsAdsFormat;
class VideoRewardAdsFormat;
}  // namespace Format

class PimAdsManager : public Engine::NeverCloned<PimAdsManager, SafeCallBack> {
public:
    using AdAsset = QOR::Ads::AdAsset;
    using AdGetData = QOR::Ads::AdGetData;
    using AdsInfor = QOR::Ads::AdsInfor;

    /// Creatives taken from one "ad-get" answer, in the server's order.
    static constexpr std::size_t MaxCreatives = 16;

    /// Template names of the formats.
    static constexpr const char* InterstitialPortrait = "Interstitials ads portrait";
    static constexpr const char* InterstitialLandscape = "Interstitials ads landscape";
    static constexpr const char* VideoRewardPortrait = "Video reward ads portrait";
    static constexpr const char* VideoRewardLandscape = "Video reward ads landscape";

    /// The configuration, loaded from "PimAds config" on first use; null when missing.
    static PimAdsConfig* Config();
    /// Uses this configuration from now on (null: load the asset again on next use).
    static void SetConfig(std::unique_ptr<PimAdsConfig> config);

    /// Starts the in-house network: configuration, default creative, token, server data.
    void Setup();
    /// Shows an in-house interstitial; true when one started (the callback then gets true when it
    /// closes). False when none could start, after calling back with false.
    bool ShowInterstitial(std::function<void(bool)> onShowAdFinished);
    /// Shows an in-house rewarded video; true when one started (at its end onSuccess when the
    /// reward was earned, then onClosed). False when none could start, after calling onClosed
    /// (or onSuccess when the network is blocked).
    bool ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed);

    /// The ads-info record of the last successful "ad-get", or null before.
    const AdGetData* AdsStats() const { return adsStats ? &*adsStats : nullptr; }
    /// Listeners invoked once, when the first server creative becomes ready.
    Engine::Event<>& UpdateAdsAssets() { return updateAdsAssets; }
    /// The server's creatives, in its order (empty before "ad-get").
    const std::vector<std::shared_ptr<AdAsset>>& ListAdAssets() const { return listAdAssets; }
    void SetListAdAssets(std::vector<std::shared_ptr<AdAsset>> value) {
        listAdAssets = std::move(value);
    }
    /// The default creative read from the device at set-up, or null.
    const std::shared_ptr<AdAsset>& DefaultAssets() const { return defaultAssets; }

    bool IsInforAdsAble() const { return isInforAdsAble; }
    bool IsAdsAssetsAble() const { return isAdsAssetsAble; }
    void SetIsAdsAssetsAble(bool value) { isAdsAssetsAble = value; }
    bool IsDefaultAssetsAble() const { return isDefaultAssetsAble; }
    /// Not blocked, and at least one server creative is ready.
    bool HasAdsFromServer() const;
    /// The default creative is loaded, or HasAdsFromServer.
    bool HasAds() const;

    /// Starts or resumes the server chain ("token", "ad-get", then the downloads).
    void RequestInforAndDownloadAdsAssets();
    /// Posts "token" then "ad-get"; runs onComplete after a readable ads-info record.
    void RequestAdsInfor(std::function<void()> onComplete);
    /// Creates the creatives of the ads-info record and requests their downloads.
    void RequestAdsAssets();
    /// Reads the default creative from the data folder and the preferences.
    void LoadDefaultAssets();
    /// Removes creatives' videos (whole or partial) left in the data folder by an earlier run;
    /// nothing while another game holds the data folder.
    static void RemoveLeftoverVideos();
    /// Keeps this creative (at this index) on the device as the default for the next run.
    void OverrideDefaultAssets(const AdAsset& adAsset, int order);
    /// A ready server creative at random, else the default creative (restarting the chain).
    std::shared_ptr<AdAsset> GetAdAsset();
    /// The default creative (restarting the chain), or null without one.
    std::shared_ptr<AdAsset> GetDefaultAssetIfHas();

    /// The interstitial format (created on first use), or null when its template is missing.
    Format::InterstitialsAdsFormat* InterAds();
    /// The rewarded-video format (created on first use), or null when its template is missing.
    Format::VideoRewardAdsFormat* VideoRewardAds();

    void OnDestroy() override;

private:
    bool IsBlocked() const;
    void KeepFirstCreatives(AdGetData& record) const;
    void OnCreativeAble(int order);
    Engine::GameObject* CreateFormat(const char* portrait, const char* landscape);

    std::optional<AdGetData> adsStats;
    Engine::Event<> updateAdsAssets;
    std::vector<std::shared_ptr<AdAsset>> listAdAssets;
    std::shared_ptr<AdAsset> defaultAssets;
    Engine::ObjectRef<Format::InterstitialsAdsFormat> interAds;
    Engine::ObjectRef<Format::VideoRewardAdsFormat> videoRewardAds;
    bool isInforAdsAble = false;
    bool isRequestingInfor = false;
    bool isAdsAssetsAble = false;
    bool isRequestingAdsAssets = false;
    bool isDefaultAssetsAble = false;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

}  // namespace QOR::Ads
