#pragma once
// Full-screen ads of the ad network SDK stand-in: interstitial, rewarded and app-open ads,
// loaded by unit id with a completion giving the ad or an error, shown once over the game by
// the SDK's presenter. Each raises opened, closed, failed to show, impression recorded,
// clicked and paid; a rewarded ad also calls its reward callback when its countdown runs out.
// Load completions and events run on the SDK's worker thread.
// Thread safety: every member may be called from any thread; Show normally from the main
// thread (the presenter draws from there).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/ad_network/ad_event.h"
#include "services/ad_network/ad_types.h"

namespace Services::Ads {

class AdNetworkCore;
class AdNetworkSdk;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    /// Whether Show would put the ad on screen (loaded, not shown yet, not expired or destroyed).
    bool CanShowAd() const;
    /// Forgets the ad; no further events.
    void Destroy();
    /// Response information of the filled request.
    ResponseInfo GetResponseInfo() const { return m_response; }
    /// The unit id it was loaded from.
    const std::string& UnitId() const { return m_unitId; }
    /// Its format.
    AdFormat Format() const { return m_format; }

    AdEvent<> OnAdFullScreenContentOpened;                // the ad covers the game
    AdEvent<> OnAdFullScreenContentClosed;                // the user closed it
    AdEvent<const AdError&> OnAdFullScreenContentFailed;  // it could not be shown
    AdEvent<> OnAdImpressionRecorded;                     // its impression counted
    AdEvent<> OnAdClicked;                                // the user tapped it
    AdEvent<const AdValue&> OnAdPaid;                     // it earned revenue

protected:
    FullScreenAd(std::shared_ptr<AdNetworkCore> core, AdFormat format, std::string unitId);
    /// Shows the ad; onReward is called (on the worker) when a reward is granted.
    void ShowWith(std::function<void(const Reward&)> onReward);
    /// After the unit's latency, on the worker: finish(core, error), error empty on a fill.
    static void ScheduleLoad(
        AdNetworkSdk& sdk, AdFormat format, const std::string& unitId,
        std::function<void(std::shared_ptr<AdNetworkCore>, std::optional<AdError>)> finish);

    std::shared_ptr<AdNetworkCore> m_core;

private:
    enum class State { Loaded, Showing, Closed };
    class Session;
    std::optional<AdError> ShowRefusal() const;
    void Post(std::function<void(FullScreenAd&)> raise);
    void SessionClick();
    void SessionGrantReward();
    void SessionClose();

    const AdFormat m_format;
    const std::string m_unitId;
    const int m_id;
    const ResponseInfo m_response;
    const std::chrono::steady_clock::time_point m_loadedAt;
    std::atomic<bool> m_destroyed{false};
    mutable std::mutex m_mutex;  // guards the members below
    State m_state = State::Loaded;
    bool m_rewardGranted = false;
    std::function<void(const Reward&)> m_onReward;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    /// Loads an interstitial; onLoaded gets the ad or an error on the worker.
    static void Load(AdNetworkSdk& sdk, const std::string& unitId, const AdRequest& request,
                     LoadCallback onLoaded);
    /// Shows it over the game.
    void Show() { ShowWith(nullptr); }

    InterstitialAd(std::shared_ptr<AdNetworkCore> core, std::string unitId)
        : FullScreenAd(std::move(core), AdFormat::Interstitial, std::move(unitId)) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    /// Loads a rewarded ad; onLoaded gets the ad or an error on the worker.
    static void Load(AdNetworkSdk& sdk, const std::string& unitId, const AdRequest& request,
                     LoadCallback onLoaded);
    /// Shows it; onUserEarnedReward is called on the worker when the countdown has run out.
    void Show(std::function<void(const Reward&)> onUserEarnedReward) {
        ShowWith(std::move(onUserEarnedReward));
    }
    /// What it grants.
    Reward GetRewardItem() const;

    RewardedAd(std::shared_ptr<AdNetworkCore> core, std::string unitId)
        : FullScreenAd(std::move(core), AdFormat::Rewarded, std::move(unitId)) {}
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
    /// Loads an app-open ad; onLoaded gets the ad or an error on the worker.
    static void Load(AdNetworkSdk& sdk, const std::string& unitId, const AdRequest& request,
                     LoadCallback onLoaded);
    /// Shows it over the game.
    void Show() { ShowWith(nullptr); }

    AppOpenAd(std::shared_ptr<AdNetworkCore> core, std::string unitId)
        : FullScreenAd(std::move(core), AdFormat::AppOpen, std::move(unitId)) {}
};

}  // namespace Services::Ads
