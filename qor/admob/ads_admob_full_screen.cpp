// The adapter's full-screen formats: interstitial, rewarded video and app-open ads, and the
// paid-impression report. Every SDK handler here runs on the SDK's worker and only queues its
// work (see AdsAdmob::ToMain); the bodies below run on the main thread.

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "qor/admob/ads_admob.h"
#include "qor/firebase/ga_manager.h"
#include "services/ad_network/ad_network_sdk.h"
#include "services/ad_network/full_screen_ads.h"

namespace QOR::Ads {
namespace {

using namespace Services::Ads;

// A reward amount as people write it: 10, 2.5.
std::string AmountText(double amount) {
    // Default stream formatting drops trailing zeros, where std::to_string would turn 10 into
    // 10.000000. It keeps six significant digits, so 1234567 would come out as 1.23457e+06.
    std::ostringstream text;
    text << amount;
    return text.str();
}

}  // namespace

// The amount is in micros, millionths of the currency unit, and is logged unconverted: a value of
// 2500 with the code USD stands for 0.0025 dollars.
void AdsAdmob::LogPaid(const std::string& adType, const std::string& what,
                       const AdValue& value) const {
    Log(adType, what + " (currency: " + value.currencyCode +
                    ", value: " + std::to_string(value.valueMicros));
}

// ---- interstitial ----

bool AdsAdmob::HasInter() {
    if (Blocked()) return false;
    if (inter && inter->CanShowAd()) return true;
    // A call that finds no showable ad asks for one and still answers false, so a later call can
    // succeed once OnInterLoaded has stored the ad. Callers that poll this method therefore also
    // drive the loading.
    RequestInterstitial();
    return false;
}

void AdsAdmob::DoRequestInterstitial() {
    if (Blocked()) return;
    Log("Interstitial", "Request starting...");
    // The load handler keeps its own copy of the queue function, and the inner lambda holds ad and
    // error by value, so both are still alive when OnInterLoaded runs later.
    auto toMain = ToMain();
    InterstitialAd::Load(
        Sdk(), config->InterID(), CreateAdRequest(),
        [toMain, this](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            toMain([this, ad, error] { OnInterLoaded(ad, error); });
        });
}

void AdsAdmob::OnInterLoaded(std::shared_ptr<InterstitialAd> ad,
                             const std::optional<AdError>& error) {
    if (error) {
        LogError("Interstitial", "OnAdFailedToLoad: " + error->message + ".");
        isRequestingInter = false;
        if (config->RequestOnLoadFailed()) {
            // Counts the failures that led to a retry since the last successful load: three in a
            // row make it 3, and the next loaded ad sets it back to 0.
            ++retryInters;
            RequestInterstitial();
        }
        return;
    }
    if (!ad) {
        Log("Interstitial", "Interstitial ad failed to load.");
        return;
    }
    Log("Interstitial", "Interstitial ad loaded.");
    // The adapter shares ownership of the ad from here on. The handlers attached below capture
    // only this and the queue function, so they do not keep the ad alive.
    inter = ad;
    Log("Interstitial", "OnAdLoaded.");
    retryInters = 0;
    isRequestingInter = false;
    AttachInterHandlers(*ad);
}

// Handlers belong to the ad object, so OnInterLoaded must call this for every new ad. The outcome
// of a show comes back through them: closed leads to OnInterClosed and failed to
// OnInterFailedToShow, and both answer the caller and request the next ad.
void AdsAdmob::AttachInterHandlers(InterstitialAd& ad) {
    auto toMain = ToMain();
    ad.OnAdFullScreenContentOpened.Add([toMain, this] {
        toMain([this] {
            Log("Interstitial", "Interstitial ad opening.");
            Log("Interstitial", "OnAdOpened...");
        });
    });
    ad.OnAdFullScreenContentClosed.Add([toMain, this] {
        toMain([this] {
            Log("Interstitial", "Interstitial ad closed.");
            OnInterClosed();
        });
    });
    ad.OnAdImpressionRecorded.Add([toMain, this] {
        toMain([this] {
            Log("Interstitial", "Interstitial ad recorded an impression.");
            // The next interstitial starts loading while this one is still on screen.
            Engine::Time::SetTimeScale(1);
            RequestInterstitial();
        });
    });
    ad.OnAdClicked.Add([toMain, this] {
        toMain([this] { Log("Interstitial", "Interstitial ad recorded a click."); });
    });
    ad.OnAdFullScreenContentFailed.Add([toMain, this](const AdError& error) {
        // Only the text is copied into the queued work, because error is a reference that may be
        // gone by the time the main thread gets to it.
        toMain([this, message = error.message] { OnInterFailedToShow(message); });
    });
    ad.OnAdPaid.Add([toMain, this](const AdValue& value) {
        toMain([this, value] {
            LogPaid("Interstitial", "Interstitial ad received a paid event.", value);
        });
    });
}

void AdsAdmob::ShowInterstitial(BoolCallback callback) {
    if (Blocked()) {
        if (callback) callback(false);
        return;
    }
    if (HasInter()) {
        // Stored before Show, because the close and failure handlers read it from here. There is
        // one slot, so a later show replaces the callback.
        onInterSuccess = std::move(callback);
        Log("Interstitial", "Show start..");
        inter->Show();
        return;
    }
    Log("Interstitial", "Show failed: ad not ready. Invoke callback.");
    if (callback) callback(true);
    RequestInterstitial();
}

void AdsAdmob::OnInterClosed() {
    Engine::Time::SetTimeScale(1);
    Log("Interstitial", "OnAdClosed.");
    // The lambda owns a copy of the callback, so it does not depend on what onInterSuccess holds
    // by the time it runs. An empty callback is allowed and skipped.
    SafeCallback([callback = onInterSuccess] {
        if (callback) callback(true);
    });
    RequestInterstitial();
}

// The caller waits for its callback to go on (the next picture, back, home): an interstitial
// that cannot be shown tells it so instead of leaving it waiting for a close that never comes.
void AdsAdmob::OnInterFailedToShow(const std::string& message) {
    Log("Interstitial", "Interstitial ad failed to show with error: " + message);
    SafeCallback([callback = onInterSuccess] {
        if (callback) callback(false);
    });
    RequestInterstitial();
}

// The reset after Destroy makes HasInter see no ad, instead of calling CanShowAd on a destroyed
// one. Without an ad, or on a second call, nothing happens.
void AdsAdmob::DestroyInter() {
    if (!inter) return;
    inter->Destroy();
    inter.reset();
}

// ---- rewarded video ----

bool AdsAdmob::HasRewardVideo() {
    if (Blocked()) return false;
    if (rewardVideo && rewardVideo->CanShowAd()) return true;
    RequestRewardVideo();
    return false;
}

void AdsAdmob::DoRequestReward() {
    if (Blocked()) return;
    Log("RewardedVideo", "Request starting...");
    auto toMain = ToMain();
    RewardedAd::Load(Sdk(), config->RewardVideoID(), CreateAdRequest(),
                     [toMain, this](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                         toMain([this, ad, error] { OnRewardLoaded(ad, error); });
                     });
}

void AdsAdmob::OnRewardLoaded(std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& error) {
    if (error) {
        Log("RewardedVideo", "Rewarded ad failed to load with error: " + error->message);
        Engine::Log::Error("RewardedVideoOnAdFailedToLoad: " + error->message);
        isRequestingRewardVideo = false;
        if (config->RequestOnLoadFailed()) {
            ++retryRewardItem;
            RequestRewardVideo();
        }
        return;
    }
    if (!ad) {
        Log("RewardedVideo", "Rewarded ad failed to load.");
        return;
    }
    Log("RewardedVideo", "Rewarded ad loaded.");
    Log("RewardedVideo", "OnAdLoaded.");
    retryRewardItem = 0;
    isRequestingRewardVideo = false;
    SafeCallback([this] { OnRewardAdLoaded.Raise(); });
    rewardVideo = ad;
    AttachRewardHandlers(*ad);
}

void AdsAdmob::AttachRewardHandlers(RewardedAd& ad) {
    auto toMain = ToMain();
    ad.OnAdFullScreenContentOpened.Add([toMain, this] {
        toMain([this] {
            Log("RewardedVideo", "Rewarded ad opening.");
            Log("RewardedVideo", "OnAdOpening...");
            Engine::Log::Info("Here OnRewardOpening");
        });
    });
    // Closing and earning are separate events: OnRewardEarned is reached from the handler given to
    // Show, not from this list, so a video closed before the reward is earned reaches only
    // OnRewardClosed.
    ad.OnAdFullScreenContentClosed.Add([toMain, this] { toMain([this] { OnRewardClosed(); }); });
    ad.OnAdImpressionRecorded.Add([toMain, this] {
        toMain([this] { Log("RewardedVideo", "Rewarded ad recorded an impression."); });
    });
    ad.OnAdClicked.Add([toMain, this] {
        toMain([this] { Log("RewardedVideo", "Rewarded ad recorded a click."); });
    });
    ad.OnAdFullScreenContentFailed.Add([toMain, this](const AdError& error) {
        toMain([this, message = error.message] { OnRewardFailedToShow(message); });
    });
    ad.OnAdPaid.Add([toMain, this](const AdValue& value) {
        toMain([this, value] {
            LogPaid("RewardedVideo", "Rewarded ad received a paid event.", value);
        });
    });
}

// Which callback runs depends on the case: no configuration gives onClosed, blocked ads give
// onSuccess at once without a video, and no ready ad gives onClosed. With a ready ad both are
// stored and answered later by OnRewardEarned, OnRewardClosed or OnRewardFailedToShow.
void AdsAdmob::ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed) {
    if (!config) {
        // Without a configuration there is no ad to earn a reward from.
        if (onClosed) onClosed();
        return;
    }
    // Tested here rather than through Blocked(), because this case pays out the reward while a
    // missing configuration does not.
    if (config->IsBlockAds()) {
        if (onSuccess) onSuccess();
        Engine::Log::Info("Here 1");
        return;
    }
    if (HasRewardVideo()) {
        onRewardSuccess = std::move(onSuccess);
        onRewardClose = std::move(onClosed);
        Log("RewardedVideo", "Show start...");
        auto toMain = ToMain();
        rewardVideo->Show([toMain, this](const Reward& reward) {
            toMain([this, reward] { OnRewardEarned(reward); });
        });
        return;
    }
    Log("RewardedVideo", "Show failed: ad not ready. Invoke onClosed callback.");
    if (onClosed) onClosed();
    RequestRewardVideo();
}

void AdsAdmob::OnRewardEarned(const Reward& reward) {
    Log("RewardedVideo", "Rewarded ad granted a reward: " + AmountText(reward.amount));
    Log("RewardedVideo", "OnEarnedReward successfully.");
    SafeCallback(onRewardSuccess);
    Engine::Log::Info("Here OnRewardEarnedReward");
}

void AdsAdmob::OnRewardClosed() {
    Log("RewardedVideo", "Rewarded ad closed.");
    Log("RewardedVideo", "OnAdClosed.");
    SafeCallback(onRewardClose);
    RequestRewardVideo();
    Engine::Log::Info("Here OnRewardClosed");
}

void AdsAdmob::OnRewardFailedToShow(const std::string& message) {
    LogError("RewardedVideo", "OnAdFailedToShow: " + message + ".");
    // A video that cannot be shown ends like a closed one: the caller gets onRewardClose and can
    // go on without a reward.
    SafeCallback(onRewardClose);
    RequestRewardVideo();
    Engine::Log::Info("Here OnRewardFailedToShow");
    Log("RewardedVideo", "Rewarded ad failed to show with error: " + message);
}

// ---- app-open ----

bool AdsAdmob::IsAOAAvailable() const {
    // Unlike HasInter and HasRewardVideo, this only looks and requests nothing, so an ad must have
    // been asked for through LoadAppOpenAd beforehand.
    return appOpenAd && appOpenAd->CanShowAd();
}

void AdsAdmob::LoadAppOpenAd() {
    if (Blocked()) return;
    // One app-open ad is held at a time. The old one goes before the request starts, so
    // IsAOAAvailable is false until OnAppOpenLoaded stores the new one.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    Engine::Log::Info("Loading the app open ad.");
    auto toMain = ToMain();
    AppOpenAd::Load(Sdk(), config->AOAID(), AdRequest{},
                    [toMain, this](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                        toMain([this, ad, error] { OnAppOpenLoaded(ad, error); });
                    });
}

void AdsAdmob::OnAppOpenLoaded(std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& error) {
    // A missing ad counts as a failure even without an error, and the log line then ends in an
    // empty text. Nothing is requested again from here.
    if (!ad || error) {
        Engine::Log::Error("app open ad failed to load an ad with error : " +
                           (error ? error->ToString() : std::string()));
        return;
    }
    Engine::Log::Info("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
    appOpenAd = ad;
    AttachAppOpenHandlers(*ad);
}

void AdsAdmob::AttachAppOpenHandlers(AppOpenAd& ad) {
    auto toMain = ToMain();
    // Builds a log-only handler for a fixed line. The line is captured by value at both levels,
    // because the parameter is gone before the event fires. The handlers leave out this, as they
    // use nothing of the adapter.
    const auto info = [toMain](std::string line) {
        return [toMain, line] { toMain([line] { Engine::Log::Info(line); }); };
    };
    ad.OnAdPaid.Add([toMain](const AdValue& value) {
        toMain([value] {
            Engine::Log::Info("App open ad paid " + std::to_string(value.valueMicros) + " " +
                              value.currencyCode + ".");
        });
    });
    ad.OnAdImpressionRecorded.Add(info("App open ad recorded an impression."));
    ad.OnAdClicked.Add(info("App open ad was clicked."));
    ad.OnAdFullScreenContentOpened.Add(info("App open ad full screen content opened."));
    ad.OnAdFullScreenContentFailed.Add([toMain](const AdError& error) {
        toMain([text = error.ToString()] {
            Engine::Log::Error("App open ad failed to open full screen content with error : " +
                               text);
        });
    });
    ad.OnAdFullScreenContentClosed.Add([toMain, this] {
        toMain([this] {
            Engine::Log::Info("App open ad full screen content closed.");
            // The caller is answered at the close, not at the opening. LoadAppOpenAd then drops
            // the ad just shown and requests the next one.
            SafeCallback(onAOASuccess);
            LoadAppOpenAd();
        });
    });
}

void AdsAdmob::ShowAppOpenAd(std::function<void()> onSuccess, std::function<void()> onClosed) {
    onAOASuccess = std::move(onSuccess);
    onAOAFailed = std::move(onClosed);
    if (!IsAOAAvailable()) {
        Engine::Log::Error("App open ad is not ready yet.");
        return;
    }
    Engine::Log::Info("Showing app open ad.");
    appOpenAd->Show();
}

// ---- analytics ----

void AdsAdmob::HandleAdPaidEvent(const AdValue& args, const std::string& unitID) {
    // The network is the one that filled the loaded rewarded video (empty without one).
    const std::string network =
        rewardVideo ? rewardVideo->GetResponseInfo().mediationAdapterClassName : "";
    // The value is sent in micros, so 1.5 units of the currency go out as 1500000, and precision
    // is sent as its number.
    FirebaseLib::FA::GAManager::Instance()->LogEvent(
        "paid_ad_impression", std::vector<Services::AnalyticsParameter>{
                                  {"valuemicros", static_cast<std::int64_t>(args.valueMicros)},
                                  {"currency", args.currencyCode},
                                  {"precision", static_cast<std::int64_t>(args.precision)},
                                  {"adunitid", unitID},
                                  {"network", network},
                              });
}

}  // namespace QOR::Ads
