#pragma once
// QOR::Ads::AdsAdmob: the adapter over the ad network SDK. It reads its AdmobConfig, initialises
// the SDK with child-directed treatment on, keeps at most one banner, one interstitial, one
// rewarded video and one app-open ad, reloads each format after use or failure with a fixed
// back-off (0, 2, 5, 10, 20, 60, 60, 120, 120, 240, 240, 400, 400, then 600 s for ever) and a
// wait for connectivity, and hands results to its caller on the main thread.
// The SDK raises its completions and events on its worker thread: every handler only queues
// itself into the SafeCallBack queue (keyed by this adapter, so an event that arrives after the
// adapter is gone is dropped), so flags, logs, the time scale and the caller's callbacks
// are all touched on the main thread, in the order the SDK raised the events.
// Thread safety: main thread only (the SDK's threads reach it only through the queue).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/service_slot.h"
#include "qor/admob/admob_config.h"
#include "qor/ads/safe_call_back.h"
#include "services/ad_network/ad_types.h"

namespace Services::Ads {
class AdNetworkSdk;
class AppOpenAd;
class BannerView;
class InterstitialAd;
class RewardedAd;
}  // namespace Services::Ads

namespace QOR::Ads {

class AdsAdmob : public Engine::NeverCloned<AdsAdmob, SafeCallBack> {
public:
    using BoolCallback = std::function<void(bool)>;

    /// Delays of the successive load retries, seconds.
    static constexpr std::array<int, 14> retryTimes = {0,   2,   5,   10,  20,  60,  60,
                                                       120, 120, 240, 240, 400, 400, 600};

    /// Where the adapters find the ad network SDK: the run's services put it there before the
    /// first Setup and take it away when they stop (after the adapters went).
    static inline Engine::ServiceSlot<Services::Ads::AdNetworkSdk> sdkSlot{
        "The ad network SDK was used before the run's services made it or after they stopped: "
        "start them first (QOR::StartOutsideServices), and stop them after the scene"};
    /// The SDK in use (only while it is in sdkSlot).
    static Services::Ads::AdNetworkSdk& Sdk();

    /// Loads the configuration and initialises the SDK (nothing when the asset is missing or
    /// ads are blocked).
    void Setup();
    /// The loaded configuration, or nullptr when the asset was missing.
    AdmobConfig* Config() const { return config.get(); }

    /// Whether the network is reachable (by any carrier).
    bool IsInternetAvailable() const;
    /// An interstitial is ready; when not, a load is scheduled.
    bool HasInter();
    /// A rewarded video is ready; when not, a load is scheduled.
    bool HasRewardVideo();
    /// An app-open ad is ready.
    bool IsAOAAvailable() const;
    /// Height of the banner view in pixels, 0 without one.
    float BannerHeight() const;
    /// The current banner view, if any.
    Services::Ads::BannerView* BannerView() const { return bannerView.get(); }
    /// Whether the banner has been shown and not hidden since.
    bool IsBannerShowing() const { return isBannerShowing; }
    /// Whether the banner will be shown as soon as it has loaded.
    bool WaitToShowBanner() const { return waitToShowBanner; }

    /// Schedules a load of the format (after its back-off delay, once online).
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardVideo();
    /// Loads the format now.
    void DoRequestBanner();
    void DoRequestInterstitial();
    void DoRequestReward();

    /// Shows the banner (requesting one first when there is none).
    void ShowBanner();
    /// Hides the banner view.
    void HideBanner();
    /// Destroys the banner view.
    void DestroyBanner();

    /// Shows the interstitial; `callback` gets true when it closed (or when none was ready),
    /// false when ads are blocked.
    void ShowInterstitial(BoolCallback callback);
    /// Shows the rewarded video: `onSuccess` when the reward is earned, `onClosed` when it
    /// closes or cannot be shown.
    void ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed);
    /// Loads an app-open ad (no retries).
    void LoadAppOpenAd();
    /// Shows the app-open ad when one is ready; `onSuccess` runs when it closes.
    void ShowAppOpenAd(std::function<void()> onSuccess, std::function<void()> onClosed);
    /// Destroys and forgets the loaded interstitial.
    void DestroyInter();

    /// Sends "paid_ad_impression" with the value, currency, precision, unit and network.
    void HandleAdPaidEvent(const Services::Ads::AdValue& args, const std::string& unitID);
    /// Runs the callback once the network is reachable (checked once per frame).
    void WaitInternet(std::function<void()> callback);
    /// A new empty ad request.
    Services::Ads::AdRequest CreateAdRequest() const;

    /// When the configuration's log switch is on: "[Ads.Admob." + adType + "] " + msg.
    void Log(const std::string& adType, const std::string& msg) const;
    /// Always: the error line "[Ads.Admob." + adType + "] " + msg.
    void LogError(const std::string& adType, const std::string& msg) const;

    /// Raised on the main thread whenever a rewarded video has loaded.
    Engine::Event<> OnRewardAdLoaded;

    void OnDestroy() override;

private:
    struct Slot;
    enum class Format { Banner, Interstitial, RewardedVideo };

    // Hands work from the SDK's threads to the main-thread queue.
    std::function<void(std::function<void()>)> ToMain() const;
    void ApplyRequestConfiguration();
    void OnInitialized(const Services::Ads::InitializationStatus& status);
    void LogMissingIds() const;
    bool Blocked() const;
    Slot SlotOf(Format format);
    void Schedule(Format format);
    void RunRequest(Format format);
    Engine::Routine IEWaitInternet(std::function<void()> callback);

    void OnBannerLoaded(const Services::Ads::BannerView* view);
    void OnBannerFailed(const Services::Ads::BannerView* view, const std::string& message);
    void OnInterLoaded(std::shared_ptr<Services::Ads::InterstitialAd> ad,
                       const std::optional<Services::Ads::AdError>& error);
    void AttachInterHandlers(Services::Ads::InterstitialAd& ad);
    void OnInterClosed();
    void OnInterFailedToShow(const std::string& message);
    void OnRewardLoaded(std::shared_ptr<Services::Ads::RewardedAd> ad,
                        const std::optional<Services::Ads::AdError>& error);
    void AttachRewardHandlers(Services::Ads::RewardedAd& ad);
    void OnRewardEarned(const Services::Ads::Reward& reward);
    void OnRewardClosed();
    void OnRewardFailedToShow(const std::string& message);
    void OnAppOpenLoaded(std::shared_ptr<Services::Ads::AppOpenAd> ad,
                         const std::optional<Services::Ads::AdError>& error);
    void AttachAppOpenHandlers(Services::Ads::AppOpenAd& ad);
    void LogPaid(const std::string& adType, const std::string& what,
                 const Services::Ads::AdValue& value) const;

    std::shared_ptr<Services::Ads::BannerView> bannerView;
    std::shared_ptr<Services::Ads::InterstitialAd> inter;
    std::shared_ptr<Services::Ads::RewardedAd> rewardVideo;
    std::shared_ptr<Services::Ads::AppOpenAd> appOpenAd;
    BoolCallback onInterSuccess;
    std::function<void()> onRewardSuccess;
    std::function<void()> onRewardClose;
    std::function<void()> onAOASuccess;
    std::function<void()> onAOAFailed;
    bool isRequestingBanner = false;
    bool isRequestingInter = false;
    bool isRequestingRewardVideo = false;
    bool waitToShowBanner = false;
    bool isBannerShowing = false;
    std::function<bool()> ieWaitInternet;
    int retryBanner = 0;
    int retryInters = 0;
    int retryRewardItem = 0;
    std::unique_ptr<AdmobConfig> config;  // our own copy: the resource cache may be cleared
};

}  // namespace QOR::Ads
