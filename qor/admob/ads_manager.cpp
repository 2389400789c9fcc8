/*
 * Picks a provider for each full-screen ad and keeps the rules around it. A show first checks
 * availability, then reads the stored counters once and lets PimAdsFirst decide whose turn it is,
 * with the in-house provider also standing in when the adapter has nothing. CountShow writes the
 * counters back and sets nextTimeInter, which rewarded videos move as well, so either kind of show
 * holds back the next interstitial. Setup must have run before the other methods are used, because
 * it creates the two provider components that they mostly use unchecked.
 */
#include "qor/admob/ads_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/io/checked_number.h"
#include "engine/io/player_prefs.h"
#include "qor/admob/admob_config.h"
#include "qor/admob/ads_admob.h"
#include "qor/ads/ads_log.h"
#include "qor/ads/const_value.h"
#include "qor/firebase/ga_manager.h"
#include "qor/pim_ads/pim_ads_manager.h"

namespace QOR::Ads {
namespace {

Engine::ObjectRef<AdsManager>& frontInstance() {
    static Engine::ObjectRef<AdsManager> front;
    return front;
}

}  // namespace

struct AdsManager::Counters {
    int showAdsCount = 0;
    int showPimAdsCount = 0;
    int clickPimAdsCount = 0;
};

AdsManager& AdsManager::Instance() {
    if (AdsManager* live = frontInstance().Get()) return *live;
    auto* front = Engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    // Registered before Setup, so that a call to Instance() made during Setup finds this front
    // instead of creating a second one.
    frontInstance() = front;
    front->Setup();
    return *front;
}

void AdsManager::Setup() {
    Engine::DontDestroyOnLoad(gameObject());
    admobControl = gameObject()->AddComponent<AdsAdmob>();
    admobControl->Setup();
    pimAdsControl = gameObject()->AddComponent<PimAdsManager>();
    pimAdsControl->Setup();
    // Without the adapter's configuration (already logged by the adapter) there is no pause.
    if (const AdmobConfig* config = admobControl->Config()) {
        inter_interval = config->Inter_Interval();
        rv_interval = config->Rv_interval();
    }
    Listen(admobControl->OnRewardAdLoaded.Listen(this, &AdsManager::Event_OnRewardAvailable));
}

AdsAdmob* AdsManager::AdmobControl() const {
    return admobControl.Get();
}

PimAdsManager* AdsManager::PimAdsControl() const {
    return pimAdsControl.Get();
}

void AdsManager::Preload(Engine::Transform* parent) {
    if (parent) gameObject()->SetParent(parent->gameObject());
}

bool AdsManager::IsRemovedAds() const {
    return Engine::PlayerPrefs::HasKey(RemoveAdsKey);
}

// The flag is a purchase: it is committed at once, so a crash right after cannot lose it.
void AdsManager::SetRemovedAds() {
    Engine::PlayerPrefs::SetInt(RemoveAdsKey, 1);
    Engine::PlayerPrefs::Save();
    // Goes straight to the adapter: this class's own DestroyBanner does nothing once the flag is
    // set, which would leave the banner in place.
    admobControl->DestroyBanner();
    FirebaseLib::FA::GAManager::Instance()->TrackBuyRemoveAds();
}

// ---- availability ----

bool AdsManager::HasInters() {
    if (IsRemovedAds()) return false;
    // The end of the pause is itself excluded: with nextTimeInter at 130, time 130 is refused and
    // 130.1 passes. The test stands before the provider checks, so this call asks nothing of the
    // adapter during the pause.
    if (Engine::Time::time() <= nextTimeInter) return false;
    if (admobControl->HasInter()) return true;
    return pimAdsControl->IsDefaultAssetsAble() || pimAdsControl->HasAdsFromServer();
}

bool AdsManager::HasRewardVideo() {
    if (admobControl->HasRewardVideo()) return true;
    return pimAdsControl->IsDefaultAssetsAble() || pimAdsControl->HasAdsFromServer();
}

bool AdsManager::HasRewardInter() {
    if (IsRemovedAds()) return false;
    return admobControl->HasInter();
}

// ---- banner ----

void AdsManager::ShowBanner() {
    if (!IsRemovedAds()) admobControl->ShowBanner();
}

void AdsManager::HideBanner() {
    if (!IsRemovedAds()) admobControl->HideBanner();
}

void AdsManager::DestroyBanner() {
    if (!IsRemovedAds()) admobControl->DestroyBanner();
}

float AdsManager::GetBannerHeight() const {
    return admobControl->BannerHeight();
}

AdsManager::BannerBand AdsManager::ReservedBanner() {
    const AdsManager* front = frontInstance().Get();
    const AdsAdmob* admob = front ? front->admobControl.Get() : nullptr;
    if (!admob || front->IsRemovedAds()) return {};
    const AdmobConfig* config = admob->Config();
    // A missing configuration counts as a bottom banner, the same default as in BannerBand.
    return {admob->BannerHeight(), !config || config->ShowBannerOnBottom()};
}

// ---- full-screen decisions ----

AdsManager::Counters AdsManager::ReadCounters() {
    Counters counters;
    counters.showAdsCount = Engine::PlayerPrefs::GetInt(ConstValue::ShowAdCountKey, 0);
    counters.showPimAdsCount = Engine::PlayerPrefs::GetInt(ConstValue::ShowPimAdCountKey, 0);
    counters.clickPimAdsCount = Engine::PlayerPrefs::GetInt(ConstValue::ClickPimAdCountKey, 0);
    return counters;
}

bool AdsManager::PimAdsFirst(const Counters& counters) const {
    if (!pimAdsControl->HasAdsFromServer()) return false;
    // Counting starts at 0, so the third, sixth and ninth shows (counts 2, 5 and 8) pass this
    // test. A counter stuck at 2147483647 leaves remainder 1, so from then on the in-house network
    // only stands in.
    if (counters.showAdsCount % 3 != 2) return false;
    if (counters.clickPimAdsCount != 0) return false;
    const auto* stats = pimAdsControl->AdsStats();
    return stats && counters.showPimAdsCount < stats->Ad_count();
}

// A stored counter may already stand at the largest int (an old or edited store): it stays there.
void AdsManager::CountShow(const Counters& counters, bool inHouse, float pause) {
    Engine::PlayerPrefs::SetInt(ConstValue::ShowAdCountKey,
                                Engine::SaturatingAdd(counters.showAdsCount, 1));
    if (inHouse) {
        Engine::PlayerPrefs::SetInt(ConstValue::ShowPimAdCountKey,
                                    Engine::SaturatingAdd(counters.showPimAdsCount, 1));
    }
    // A show at time 100 with a pause of 30 holds interstitials back through time 130.
    nextTimeInter = Engine::Time::time() + pause;
}

void AdsManager::ShowInterstitial(std::function<void(bool)> onShowAdFinished) {
    if (!HasInters()) {
        if (onShowAdFinished) onShowAdFinished(false);
        return;
    }
    const Counters counters = ReadCounters();
    // HasInters may have said yes on the strength of in-house content alone, so the adapter is
    // asked again before it is chosen.
    if (!PimAdsFirst(counters) && admobControl->HasInter()) {
        // Counted ahead of the call, because the adapter's ShowInterstitial returns nothing to
        // test. The in-house call below returns a result and is counted only when that is true.
        CountShow(counters, false, inter_interval);
        admobControl->ShowInterstitial(std::move(onShowAdFinished));
        return;
    }
    if (pimAdsControl->ShowInterstitial(std::move(onShowAdFinished))) {
        CountShow(counters, true, inter_interval);
    }
}

void AdsManager::ShowRewardVideo(std::function<void()> onSuccess, std::function<void()> onClosed) {
    if (!HasRewardVideo()) {
        if (onClosed) onClosed();
        return;
    }
    const Counters counters = ReadCounters();
    if (!PimAdsFirst(counters) && admobControl->HasRewardVideo()) {
        // Rewarded videos advance the same show count as interstitials, so the turn of three runs
        // across both kinds.
        CountShow(counters, false, rv_interval);
        admobControl->ShowRewardVideo(std::move(onSuccess), std::move(onClosed));
        return;
    }
    if (pimAdsControl->ShowRewardVideo(std::move(onSuccess), std::move(onClosed))) {
        CountShow(counters, true, rv_interval);
    }
}

void AdsManager::AddNextTimeInter(float time) {
    // Overwrites a pause already running instead of extending it: at time 100 with nextTimeInter
    // at 160, a call with 10 moves it to 110.
    nextTimeInter = Engine::Time::time() + time;
}

void AdsManager::Event_OnRewardAvailable() {
    if (OnRewardAvailable) OnRewardAvailable();
}

void AdsManager::Log(std::string_view title, std::string_view msg, bool enableLog) {
    AdsLog::Log(title, msg, enableLog);
}

void AdsManager::LogError(std::string_view title, std::string_view msg) {
    AdsLog::LogError(title, msg);
}

}  // namespace QOR::Ads
