/*
 * Starts the ad network SDK, schedules the loads of three ad formats and runs the banner from
 * request to removal. Setup copies the settings and initialises the SDK, whose completion asks for
 * the first loads. A load goes from Schedule through a delay to RunRequest, which waits for a
 * connection if need be and then calls the format's own request method. A banner failure raises
 * the retry count and enters Schedule again, while a success resets it. SDK results pass through
 * ToMain before they touch the adapter's flags.
 */
#include "qor/admob/ads_admob.h"

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/screen.h"
#include "engine/io/network_reachability.h"
#include "qor/ads/ads_log.h"
#include "services/ad_network/ad_network_sdk.h"
#include "services/ad_network/banner_view.h"
#include "services/ad_network/full_screen_ads.h"

namespace QOR::Ads {
namespace {

using namespace Services::Ads;

AdSize SizeOf(BannerSizeOp size) {
    switch (size) {
        case BannerSizeOp::Banner_320x50:
            return AdSize::Banner();
        case BannerSizeOp::IABBanner_468x60:
            return AdSize::IABBanner();
        case BannerSizeOp::Leaderboard_728x90:
            return AdSize::Leaderboard();
        default:
            // The smart banner, also for the medium rectangle and unknown values.
            return AdSize::SmartBanner();
    }
}

std::string Bool(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// What Schedule and RunRequest need to know of one format, so that one body serves all three. The
// two references point at the adapter's own members: a write through a slot changes the adapter.
struct AdsAdmob::Slot {
    bool& isRequesting;
    int& retry;
    bool used;
    const char* adType;
    const char* scheduleText;
    void (AdsAdmob::*doRequest)();
};

AdNetworkSdk& AdsAdmob::Sdk() {
    // Callers have passed Blocked(), which is true without an SDK.
    return *sdkSlot.Find();
}

void AdsAdmob::OnDestroy() {
    // Takes the banner off the screen and stops the ads' events along with the adapter.
    if (bannerView) bannerView->Destroy();
    if (inter) inter->Destroy();
    if (rewardVideo) rewardVideo->Destroy();
    if (appOpenAd) appOpenAd->Destroy();
}

std::function<void(std::function<void()>)> AdsAdmob::ToMain() const {
    // Called on the SDK's threads: it holds the adapter's handle only, never the adapter.
    return [self = handle()](std::function<void()> work) {
        Engine::MainThread::Post(self, std::move(work), Engine::MainThread::Delivery::WhenEnabled);
    };
}

void AdsAdmob::Log(const std::string& adType, const std::string& msg) const {
    // config is null until Setup has loaded it, so earlier calls log nothing; LogError does not
    // depend on it.
    if (config && config->EnableLog()) Engine::Log::Info("[Ads.Admob." + adType + "] " + msg);
}

void AdsAdmob::LogError(const std::string& adType, const std::string& msg) const {
    Engine::Log::Error("[Ads.Admob." + adType + "] " + msg);
}

// Asked again at later steps, because ads can be blocked at run time, or the SDK taken out of its
// slot, while a delay or a wait is running. Once it has answered false, config is not null and
// Sdk() may be called.
bool AdsAdmob::Blocked() const {
    return !config || config->IsBlockAds() || !sdkSlot.Find();
}

// ---- set-up ----

void AdsAdmob::Setup() {
    AdmobConfig* loaded = AdmobConfig::LoadForPlatform();
    if (!loaded) {
        Engine::Log::Error(std::string("Create <color=yellow>") + AdmobConfig::PlatformAssetName() +
                           "</color> SO");
        return;
    }
    // SetIsBlockAds through Config() changes this copy only, not the cached asset.
    config = std::make_unique<AdmobConfig>(*loaded);
    if (config->IsBlockAds()) return;
    // Without an SDK (a release build that started the adapter too early) no ad is asked for.
    if (!sdkSlot.Get()) return;
    // Test ids replace the configured ones, so empty configured ids matter only without them.
    if (!config->UseTestID()) LogMissingIds();
    AdsLog::Log("",
                "Start Initializing: appID = " + config->AppId() +
                    ", useBanner=" + Bool(config->UseBannerAd()) +
                    ", useInterstitial=" + Bool(config->UseInterstitialAd()) +
                    ", useRewardVideo=" + Bool(config->UseRewardVideoAd()),
                config->EnableLog());
    // Set before Initialize, whose completion starts the first loads, so that these already carry
    // the child-directed tag.
    ApplyRequestConfiguration();
    AdNetworkSdk& sdk = Sdk();
    sdk.SetScreenSize(Engine::Screen::width(), Engine::Screen::height());
    auto toMain = ToMain();
    // The outer lambda may run on an SDK thread and only passes this along; the inner one, which
    // uses it, runs from the main-thread queue. The status is copied, so the queued work does not
    // depend on the SDK's object.
    sdk.Initialize([toMain, this](const InitializationStatus& status) {
        toMain([this, status] { OnInitialized(status); });
    });
    sdk.SetiOSAppPauseOnBackground(true);
}

void AdsAdmob::LogMissingIds() const {
    const struct {
        bool used;
        const std::string& id;
        const char* title;
    } slots[] = {
        {config->useBannerAd, config->bannerID, "Banner"},
        {config->useInterstitialAd, config->interID, "Interstitial"},
        {config->useRewardVideoAd, config->rewardVideoID, "RewardVideo"},
        {config->useAOA, config->aoaID, "RewardInter"},
    };
    for (const auto& slot : slots) {
        if (slot.used && slot.id.empty()) AdsLog::LogError(slot.title, "slot id was not config!");
    }
}

// The players are young children on every platform, so every request is tagged as
// child-directed, not only on Android.
void AdsAdmob::ApplyRequestConfiguration() {
    RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = TagForChildDirectedTreatment::True;
    Sdk().SetRequestConfiguration(configuration);
}

void AdsAdmob::OnInitialized(const InitializationStatus& status) {
    for (const auto& [className, adapter] : status) {
        Engine::Log::Info("Adapter " + className + " is " + AdapterStateName(adapter.state));
    }
    // The rewarded video and the interstitial need no test of their switches here, since Schedule
    // drops a format that is not in use. The app-open ad does not go through Schedule, so its
    // switch is tested here.
    if (Blocked()) return;
    if (config->AutoShowBanner()) RequestBanner();
    RequestRewardVideo();
    RequestInterstitial();
    if (config->UseAOA()) LoadAppOpenAd();
}

// ---- load scheduling ----

bool AdsAdmob::IsInternetAvailable() const {
    return Engine::NetworkReachability::Current() != Engine::Reachability::NotReachable;
}

// config is tested for null in each case because Schedule takes the slot before it asks Blocked.
AdsAdmob::Slot AdsAdmob::SlotOf(Format format) {
    switch (format) {
        case Format::Banner:
            return {isRequestingBanner, retryBanner,           config && config->UseBannerAd(),
                    "Banner",           "Will Request after ", &AdsAdmob::DoRequestBanner};
        case Format::Interstitial:
            return {isRequestingInter, retryInters,           config && config->UseInterstitialAd(),
                    "Interstitial",    "Will Request after ", &AdsAdmob::DoRequestInterstitial};
        case Format::RewardedVideo:
        default:
            return {isRequestingRewardVideo, retryRewardItem,  config && config->UseRewardVideoAd(),
                    "RewardedVideo",         "Request after ", &AdsAdmob::DoRequestReward};
    }
}

void AdsAdmob::RequestBanner() {
    Schedule(Format::Banner);
}

void AdsAdmob::RequestInterstitial() {
    Schedule(Format::Interstitial);
}

void AdsAdmob::RequestRewardVideo() {
    Schedule(Format::RewardedVideo);
}

void AdsAdmob::Schedule(Format format) {
    Slot slot = SlotOf(format);
    // The requesting flag stays set through the delay, the wait for a connection and the load
    // itself, so repeated requests meanwhile start no second load.
    if (Blocked() || !slot.used || slot.isRequesting) return;
    const int last = static_cast<int>(retryTimes.size()) - 1;
    // retryTimes has 14 entries: a retry of 3 waits 10 s, and a 14 is cut to 13, which waits 600
    // s. The cut is written back to the adapter's counter, so the count does not keep growing.
    if (slot.retry > last) slot.retry = last;
    const int delay = retryTimes[static_cast<std::size_t>(slot.retry)];
    slot.isRequesting = true;
    Log(slot.adType, std::string(slot.scheduleText) + std::to_string(delay) +
                         "s, retry=" + std::to_string(slot.retry));
    DelayCallback(static_cast<float>(delay), [this, format] { RunRequest(format); });
}

void AdsAdmob::RunRequest(Format format) {
    Slot slot = SlotOf(format);
    if (IsInternetAvailable()) {
        (this->*slot.doRequest)();
        return;
    }
    LogError(slot.adType, "Request: Waiting for internet...");
    WaitInternet([this, doRequest = slot.doRequest] { (this->*doRequest)(); });
}

void AdsAdmob::WaitInternet(std::function<void()> callback) {
    if (!callback) return;
    // The condition is made once and shared, while each call starts a routine of its own for its
    // callback.
    if (!ieWaitInternet) ieWaitInternet = [this] { return IsInternetAvailable(); };
    StartRoutine(IEWaitInternet(std::move(callback)));
}

// The callback is taken by value so that it lives in the coroutine's frame; a reference could
// dangle once the routine is suspended.
Engine::Routine AdsAdmob::IEWaitInternet(std::function<void()> callback) {
    co_await Engine::WaitUntil(ieWaitInternet);
    callback();
}

AdRequest AdsAdmob::CreateAdRequest() const {
    return AdRequest{};
}

// ---- banner ----

float AdsAdmob::BannerHeight() const {
    return bannerView ? bannerView->GetHeightInPixels() : 0.0f;
}

void AdsAdmob::DoRequestBanner() {
    if (Blocked()) return;
    Log("Banner", "Request starting...");
    // Without a view this returns at once, so a waitToShowBanner set by ShowBanner survives until
    // the new view has loaded.
    DestroyBanner();
    const AdPosition edge = config->ShowBannerOnBottom() ? AdPosition::Bottom : AdPosition::Top;
    bannerView = Services::Ads::BannerView::Create(Sdk(), config->BannerID(),
                                                   SizeOf(config->BannerSize()), edge);
    // A plain pointer, used only to tell which view an event came from. A shared pointer held in
    // the view's own handlers would keep the view alive in a cycle.
    const Services::Ads::BannerView* view = bannerView.get();
    auto toMain = ToMain();
    // The handlers are added before LoadAd, so that a result raised on another thread cannot come
    // too early to be heard.
    bannerView->OnBannerAdLoaded.Add(
        [toMain, this, view] { toMain([this, view] { OnBannerLoaded(view); }); });
    bannerView->OnBannerAdLoadFailed.Add([toMain, this, view](const AdError& error) {
        toMain([this, view, message = error.message] { OnBannerFailed(view, message); });
    });
    bannerView->OnAdImpressionRecorded.Add(
        [toMain, this] { toMain([this] { Log("Banner", "OnAdOpened..."); }); });
    bannerView->LoadAd(CreateAdRequest());
}

// Events of a view replaced meanwhile are stale: only the current view's results count.
void AdsAdmob::OnBannerLoaded(const Services::Ads::BannerView* view) {
    if (view != bannerView.get()) return;
    Log("Banner", "OnAdLoaded.");
    // The next load starts again from the first delay, which is 0.
    retryBanner = 0;
    isRequestingBanner = false;
    if (config->AutoShowBanner() || waitToShowBanner) ShowBanner();
}

void AdsAdmob::OnBannerFailed(const Services::Ads::BannerView* view, const std::string& message) {
    if (view != bannerView.get()) return;
    LogError("Banner", "OnAdFailedToLoad: " + message + ".");
    // The flag has to be cleared before RequestBanner, or Schedule would return at once. The count
    // goes up first as well: after a first failure retry is 1, so the next try waits 2 s.
    isRequestingBanner = false;
    ++retryBanner;
    RequestBanner();
}

void AdsAdmob::ShowBanner() {
    if (isBannerShowing) return;
    if (bannerView) {
        waitToShowBanner = false;
        isBannerShowing = true;
        bannerView->Show();
        Log("Banner", "Show Start.");
        return;
    }
    // OnBannerLoaded reads this flag to show the view once it is there. Further calls during the
    // load only set it again, as Schedule drops the extra request.
    waitToShowBanner = true;
    RequestBanner();
}

void AdsAdmob::HideBanner() {
    if (!bannerView) return;
    waitToShowBanner = false;
    isBannerShowing = false;
    bannerView->Hide();
}

void AdsAdmob::DestroyBanner() {
    if (!bannerView) return;
    waitToShowBanner = false;
    isBannerShowing = false;
    bannerView->Destroy();
    // With the pointer cleared, events of this view still in the queue no longer match bannerView,
    // so OnBannerLoaded and OnBannerFailed ignore them.
    bannerView.reset();
}

}  // namespace QOR::Ads
