#pragma once
// QOR::Ads::AdsManager: the one way game code asks for ads. It owns the two providers, the ad
// network adapter (AdsAdmob) and the in-house manager (PimAdsManager), on its own scene object
// kept across scene loads, and decides for every interstitial and rewarded video which one
// shows it: every third show over the life of the installation ("show_ads_count" modulo 3 is
// 2) goes to the in-house network while it has server creatives, no in-house ad was ever
// clicked and its shows are below the server's cap; otherwise the adapter, each provider
// standing in when the other has nothing. It keeps the removed-ads flag ("NO_ADS", any value),
// the pause between interstitials on the game clock, and the show counters, raised only for
// a show that started.
// Thread safety: main thread only (results from the ad network arrive through the adapter's
// main-thread queue).

#include <functional>
#include <string_view>

#include "engine/core/component.h"

namespace QOR::Ads {

class AdsAdmob;
class PimAdsManager;

class AdsManager : public Engine::NeverCloned<AdsManager> {
public:
    /// Preferences key of the removed-ads flag (its presence counts, whatever its value).
    static constexpr const char* RemoveAdsKey = "NO_ADS";

    /// The front, created with both providers on first access (or when the last one is gone).
    static AdsManager& Instance();
    /// Keeps the object across scene loads and sets up both providers.
    void Setup();

    /// The ad network adapter.
    AdsAdmob* AdmobControl() const;
    /// The in-house manager.
    PimAdsManager* PimAdsControl() const;

    /// Whether ads were removed.
    bool IsRemovedAds() const;
    /// Removes ads for good: stores the flag, takes the banner down, reports the purchase.
    void SetRemovedAds();
    /// Does nothing: touching Instance() is what creates the front.
    void Preload() {}
    /// Moves the front's object under `parent`.
    void Preload(Engine::Transform* parent);

    /// Whether an interstitial may be shown now (not removed, the pause is over, a provider has
    /// one).
    bool HasInters();
    /// Whether a provider has a rewarded video (removed ads and the pause do not matter).
    bool HasRewardVideo();
    /// Whether the adapter has an interstitial to offer as a rewarded one (never when removed).
    bool HasRewardInter();
    /// Shows the adapter's banner, unless ads were removed.
    void ShowBanner();
    /// Hides the adapter's banner, unless ads were removed.
    void HideBanner();
    /// Destroys the adapter's banner, unless ads were removed.
    void DestroyBanner();
    /// Height of the adapter's banner in pixels, 0 without one.
    float GetBannerHeight() const;

    /// The strip along one screen edge that the banner keeps for itself, in screen pixels.
    struct BannerBand {
        float height = 0;    // 0: no banner to keep clear of
        bool bottom = true;  // along the bottom edge, else the top
    };
    /// The band of the adapter's banner view while one exists, shown or hidden under a panel, so
    /// screens laid out clear of it stay put when it comes and goes; empty before the first
    /// request, with ads removed, or without a front (this never creates one).
    static BannerBand ReservedBanner();

    /// Shows an interstitial; `onShowAdFinished` (may be empty) gets true after a shown ad
    /// closed, false at once when none could be shown.
    void ShowInterstitial(std::function<void(bool)> onShowAdFinished);
    /// Shows a rewarded video: `onSuccess` when the reward is earned, `onClosed` when it ends or
    /// at once when none could be shown (either may be empty).
    void ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed);
    /// No interstitial before `time` more seconds of game time.
    void AddNextTimeInter(float time);
    /// Runs OnRewardAvailable when set (the adapter raises it for each loaded rewarded video).
    void Event_OnRewardAvailable();

    /// When `enableLog`: "<color=green>Ads log [" + title + "]:</color> " + msg.
    static void Log(std::string_view title, std::string_view msg, bool enableLog);
    /// Always: "<color=red>Ads log [" + title + "]:</color> " + msg.
    static void LogError(std::string_view title, std::string_view msg);

    /// Raised whenever the adapter has a newly loaded rewarded video.
    std::function<void()> OnRewardAvailable;

    /// Pause after an interstitial and after a rewarded video, seconds (from the adapter's
    /// configuration).
    float inter_interval = 0;
    float rv_interval = 0;
    /// Game time before which no interstitial is shown.
    double nextTimeInter = 0;


private:
    struct Counters;
    static Counters ReadCounters();
    bool PimAdsFirst(const Counters& counters) const;
    void CountShow(const Counters& counters, bool inHouse, float pause);

    Engine::ObjectRef<AdsAdmob> admobControl;
    Engine::ObjectRef<PimAdsManager> pimAdsControl;
};

}  // namespace QOR::Ads
