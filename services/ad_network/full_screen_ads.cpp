/*
 * Loads full-screen ads and takes each through one showing, from Loaded to Showing to Closed. The
 * static Load functions go through ScheduleLoad, which waits out the latency on the worker and
 * creates an ad object only on a fill. ShowWith checks that the ad may be shown, queues the
 * opening events and gives the presenter a session, through which clicks, the reward and the close
 * come back. The Session methods act only in the Showing state, and callbacks to the app run as
 * worker tasks, outside the mutex.
 */
#include "services/ad_network/full_screen_ads.h"

#include "services/ad_network/ad_network_core.h"
#include "services/ad_network/ad_network_sdk.h"
#include "services/ad_network/sample_unit_ids.h"

namespace Services::Ads {
namespace {

const char* FormatTitle(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::AppOpen:
            return "App open";
        case AdFormat::Banner:
            return "Banner";
    }
    // Reached only for a value outside the four enumerators.
    return "Ad";
}

}  // namespace

// Holds the ad while it is on screen, as a real SDK does: the app may drop its own reference
// (it loads the next ad while this one shows) and still gets the close.
class FullScreenAd::Session : public AdOverlaySession {
public:
    // This strong reference and the ad's own lack of one to the session mean that there is no
    // cycle; the ad lives until Close releases it.
    explicit Session(std::shared_ptr<FullScreenAd> ad) : m_ad(std::move(ad)) {}
    void Click() override {
        if (auto ad = Ad()) ad->SessionClick();
    }
    void GrantReward() override {
        if (auto ad = Ad()) ad->SessionGrantReward();
    }
    void Close() override {
        std::shared_ptr<FullScreenAd> ad;
        {
            std::lock_guard lock(m_mutex);
            // Moving the pointer out leaves m_ad null, so a second Close, or a click after it,
            // finds no ad and does nothing.
            ad = std::move(m_ad);
        }
        if (ad) ad->SessionClose();
    }

private:
    std::shared_ptr<FullScreenAd> Ad() const {
        std::lock_guard lock(m_mutex);
        return m_ad;
    }
    mutable std::mutex m_mutex;
    std::shared_ptr<FullScreenAd> m_ad;  // released on close
};

// The Load callbacks construct the ad after the fill, so m_loadedAt starts the expiry period then
// and not at the request. The steady clock keeps that age independent of changes to the system
// time.
FullScreenAd::FullScreenAd(std::shared_ptr<AdNetworkCore> core, AdFormat format, std::string unitId)
    : m_core(std::move(core)),
      m_format(format),
      m_unitId(std::move(unitId)),
      m_id(m_core->NextId()),
      m_response(m_core->NewResponseInfo()),
      m_loadedAt(std::chrono::steady_clock::now()) {}

void FullScreenAd::ScheduleLoad(
    AdNetworkSdk& sdk, AdFormat format, const std::string& unitId,
    std::function<void(std::shared_ptr<AdNetworkCore>, std::optional<AdError>)> finish) {
    std::shared_ptr<AdNetworkCore> core = sdk.Core();
    const int latency = core->Settings().BehaviourFor(format, unitId).latencyMs;
    // The queued load does not keep the core alive. If the core is gone when the task runs, finish
    // is not called at all, neither with an ad nor with an error.
    std::weak_ptr<AdNetworkCore> weak = core;
    core->Worker().Post(
        [weak, format, unitId, finish = std::move(finish)] {
            auto c = weak.lock();
            if (!c) return;
            auto error = c->DrawLoad(format, unitId);
            if (finish) finish(std::move(c), std::move(error));
        },
        std::chrono::milliseconds(latency));
}

bool FullScreenAd::CanShowAd() const {
    return !ShowRefusal().has_value();
}

// The order of the checks picks the error: a destroyed ad reports InternalError whatever else
// holds, and one that was shown and is also too old reports AdAlreadyUsed. CanShowAd relies on the
// same checks.
std::optional<AdError> FullScreenAd::ShowRefusal() const {
    if (m_destroyed) {
        return AdError{static_cast<int>(AdErrorCode::InternalError), "The ad has been destroyed."};
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Loaded) {
            return AdError{static_cast<int>(AdErrorCode::AdAlreadyUsed),
                           "The ad has already been shown."};
        }
    }
    const auto age = std::chrono::steady_clock::now() - m_loadedAt;
    // The limit itself still passes: with 3600 seconds, an ad exactly 3600 seconds old can be
    // shown and anything older is refused.
    if (age > std::chrono::seconds(m_core->Settings().adExpirySeconds)) {
        return AdError{static_cast<int>(AdErrorCode::AdExpired), "The ad has expired."};
    }
    return std::nullopt;
}

// Raises an event on the worker, unless the ad is gone or destroyed by then.
void FullScreenAd::Post(std::function<void(FullScreenAd&)> raise) {
    // The destroyed flag is read when the task runs, so Destroy also silences events that were
    // queued before it.
    m_core->Worker().Post([weak = weak_from_this(), raise = std::move(raise)] {
        auto self = weak.lock();
        if (self && !self->m_destroyed) raise(*self);
    });
}

void FullScreenAd::ShowWith(std::function<void(const Reward&)> onReward) {
    std::optional<AdError> refusal = ShowRefusal();
    // The showError setting is tested here and not in ShowRefusal, so CanShowAd can be true for an
    // ad whose show then fails. Such a failure leaves the state at Loaded.
    if (!refusal && m_core->Settings().BehaviourFor(m_format, m_unitId).showError) {
        refusal = AdError{static_cast<int>(AdErrorCode::InternalError),
                          "Internal error: the ad could not be shown."};
    }
    if (refusal) {
        Post([error = *refusal](FullScreenAd& ad) { ad.OnAdFullScreenContentFailed.Raise(error); });
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Must be set before the presenter gets the session, since the session's calls are ignored
        // in any other state.
        m_state = State::Showing;
        m_onReward = std::move(onReward);
    }
    const AdNetworkSettings& s = m_core->Settings();
    // Queued ahead of ShowFullScreen, so that a presenter that clicks or closes at once has those
    // events posted after the opened event.
    Post([paid = s.paid](FullScreenAd& ad) {
        ad.OnAdFullScreenContentOpened.Raise();
        ad.OnAdImpressionRecorded.Raise();
        ad.OnAdPaid.Raise(paid);
    });
    const bool sample = SampleUnitIds::IsSample(m_unitId);
    FullScreenPresentation p;
    p.adId = m_id;
    p.format = m_format;
    p.unitId = m_unitId;
    // A sample rewarded unit gives "Test Ad: Rewarded ad", any other rewarded unit "Rewarded ad".
    p.title = std::string(sample ? "Test Ad: " : "") + FormatTitle(m_format) + " ad";
    p.testAd = sample;
    p.childDirected = m_core->ChildDirected();
    p.clickUrl = s.clickUrl;
    if (m_format == AdFormat::Rewarded) {
        p.rewardCountdownSeconds = s.rewardCountdownSeconds;
        p.reward = s.reward;
    }
    // Called without the mutex, so the presenter may use the session before ShowFullScreen
    // returns.
    m_core->Presenter().ShowFullScreen(p, std::make_shared<Session>(shared_from_this()));
}

void FullScreenAd::SessionClick() {
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Showing) return;
    }
    Post([](FullScreenAd& ad) { ad.OnAdClicked.Raise(); });
}

void FullScreenAd::SessionGrantReward() {
    std::function<void(const Reward&)> onReward;
    {
        std::lock_guard lock(m_mutex);
        // The reward has to come before the close: once the state is Closed it is refused, as is a
        // second grant or one for another format.
        if (m_state != State::Showing || m_format != AdFormat::Rewarded || m_rewardGranted) return;
        m_rewardGranted = true;
        onReward = m_onReward;
    }
    Post([onReward, reward = m_core->Settings().reward](FullScreenAd&) {
        if (onReward) onReward(reward);
    });
}

void FullScreenAd::SessionClose() {
    {
        std::lock_guard lock(m_mutex);
        // Only the first close of a shown ad gets past this, so the closed event is queued once.
        if (m_state != State::Showing) return;
        m_state = State::Closed;
    }
    // The session lets go of the ad once this returns: the queued close keeps it until raised.
    m_core->Worker().Post([self = shared_from_this()] {
        if (!self->m_destroyed) self->OnAdFullScreenContentClosed.Raise();
    });
}

void FullScreenAd::Destroy() {
    // The flag is atomic because queued events and ShowRefusal read it without the mutex.
    m_destroyed = true;
}

void InterstitialAd::Load(AdNetworkSdk& sdk, const std::string& unitId, const AdRequest&,
                          LoadCallback onLoaded) {
    ScheduleLoad(
        sdk, AdFormat::Interstitial, unitId,
        [unitId, onLoaded](std::shared_ptr<AdNetworkCore> core, std::optional<AdError> error) {
            if (!onLoaded) return;
            if (error) return onLoaded(nullptr, error);
            // It must be owned by a shared_ptr, because showing the ad calls shared_from_this. The
            // callback gets the only lasting reference, so an ad it does not keep is freed when it
            // returns.
            onLoaded(std::make_shared<InterstitialAd>(std::move(core), unitId), std::nullopt);
        });
}

void RewardedAd::Load(AdNetworkSdk& sdk, const std::string& unitId, const AdRequest&,
                      LoadCallback onLoaded) {
    ScheduleLoad(
        sdk, AdFormat::Rewarded, unitId,
        [unitId, onLoaded](std::shared_ptr<AdNetworkCore> core, std::optional<AdError> error) {
            if (!onLoaded) return;
            if (error) return onLoaded(nullptr, error);
            onLoaded(std::make_shared<RewardedAd>(std::move(core), unitId), std::nullopt);
        });
}

Reward RewardedAd::GetRewardItem() const {
    // Reads the same setting that the presentation and the granted reward use, and needs no
    // showing first.
    return m_core->Settings().reward;
}

void AppOpenAd::Load(AdNetworkSdk& sdk, const std::string& unitId, const AdRequest&,
                     LoadCallback onLoaded) {
    ScheduleLoad(
        sdk, AdFormat::AppOpen, unitId,
        [unitId, onLoaded](std::shared_ptr<AdNetworkCore> core, std::optional<AdError> error) {
            if (!onLoaded) return;
            if (error) return onLoaded(nullptr, error);
            // As with the other formats, the callback gets either an ad and an empty error, or a
            // null ad and the error.
            onLoaded(std::make_shared<AppOpenAd>(std::move(core), unitId), std::nullopt);
        });
}

}  // namespace Services::Ads
