/*
 * Runs a banner from load request to screen, with every event raised from a task on the core's
 * worker. LoadAd queues a delayed task, LoadFinished takes its outcome, and PresentLocked hands
 * the banner to the presenter once it is both loaded and wanted visible. The state shared between
 * callers and the worker sits under m_mutex, which is released before an event is raised so that
 * handlers can call back in. Queued tasks and the presenter's session hold weak references, so
 * none of them keeps a dropped banner alive.
 */
#include "services/ad_network/banner_view.h"

#include "services/ad_network/ad_network_core.h"
#include "services/ad_network/ad_network_sdk.h"
#include "services/ad_network/sample_unit_ids.h"

namespace Services::Ads {

class BannerView::Session : public AdOverlaySession {
public:
    explicit Session(std::weak_ptr<BannerView> banner) : m_banner(std::move(banner)) {}
    void Click() override {
        auto banner = m_banner.lock();
        if (!banner) return;
        banner->m_core->Worker().Post([weak = m_banner] {
            auto b = weak.lock();
            if (b && !b->m_destroyed) b->OnAdClicked.Raise();
        });
    }
    void GrantReward() override {}
    void Close() override {}

private:
    std::weak_ptr<BannerView> m_banner;
};

std::shared_ptr<BannerView> BannerView::Create(AdNetworkSdk& sdk, std::string unitId, AdSize size,
                                               AdPosition position) {
    // The constructor is private, which std::make_shared cannot reach; the shared_ptr made here
    // also sets up weak_from_this for the later tasks.
    return std::shared_ptr<BannerView>(
        new BannerView(sdk.Core(), std::move(unitId), size, position));
}

BannerView::BannerView(std::shared_ptr<AdNetworkCore> core, std::string unitId, AdSize size,
                       AdPosition position)
    : m_core(std::move(core)),
      m_unitId(std::move(unitId)),
      m_size(size),
      m_position(position),
      m_id(m_core->NextId()) {}

void BannerView::LoadAd(const AdRequest&) {
    int generation;
    {
        std::lock_guard lock(m_mutex);
        if (m_destroyed) return;
        // A newer load supersedes a pending one: after two quick calls the first task carries 1
        // while m_generation is 2, so LoadFinished drops its result.
        generation = ++m_generation;
    }
    const auto latency = m_core->Settings().BehaviourFor(AdFormat::Banner, m_unitId).latencyMs;
    m_core->Worker().Post(
        [weak = weak_from_this(), generation] {
            auto self = weak.lock();
            if (!self) return;
            self->LoadFinished(generation,
                               self->m_core->DrawLoad(AdFormat::Banner, self->m_unitId));
        },
        std::chrono::milliseconds(latency));
}

// Runs on the worker; events are raised outside the lock.
void BannerView::LoadFinished(int generation, std::optional<AdError> error) {
    {
        std::lock_guard lock(m_mutex);
        if (m_destroyed || generation != m_generation) return;
        if (!error) {
            m_loaded = true;
            m_impressionDone = false;
            m_response = m_core->NewResponseInfo();
        }
    }
    // A failure changes no state, so a banner loaded earlier stays loaded and on screen.
    if (error) {
        OnBannerAdLoadFailed.Raise(*error);
        return;
    }
    OnBannerAdLoaded.Raise();
    // The lock is taken again because a handler of the loaded event may have called Hide or
    // Destroy; both flags are read afresh.
    std::lock_guard lock(m_mutex);
    if (m_wantVisible && !m_destroyed) PresentLocked();
}

// Draws the banner and, once per load, records the impression and the paid event.
void BannerView::PresentLocked() {
    // The caller holds m_mutex, which is not recursive, so the presenter must not call a locking
    // member of this view from inside ShowBanner.
    const auto [width, height] = m_core->BannerPixels(m_size);
    BannerPresentation p{m_id,
                         m_unitId,
                         m_size,
                         m_position,
                         width,
                         height,
                         SampleUnitIds::IsSample(m_unitId),
                         m_core->ChildDirected(),
                         m_core->Settings().clickUrl};
    m_core->Presenter().ShowBanner(p, std::make_shared<Session>(weak_from_this()));
    m_onScreen = true;
    // Show, Hide and Show again after one load count a single impression; the next successful load
    // clears the flag.
    if (m_impressionDone) return;
    m_impressionDone = true;
    m_core->Worker().Post([weak = weak_from_this(), paid = m_core->Settings().paid] {
        auto self = weak.lock();
        if (!self || self->m_destroyed) return;
        self->OnAdImpressionRecorded.Raise();
        self->OnAdPaid.Raise(paid);
    });
}

void BannerView::Show() {
    std::lock_guard lock(m_mutex);
    if (m_destroyed) return;
    m_wantVisible = true;
    if (m_loaded) PresentLocked();
}

void BannerView::Hide() {
    std::lock_guard lock(m_mutex);
    // Cleared even when nothing is on screen, so a load still under way finishes without showing
    // the banner.
    m_wantVisible = false;
    if (!m_onScreen) return;
    m_onScreen = false;
    m_core->Presenter().HideBanner(m_id);
}

void BannerView::Destroy() {
    // Comes before the lock because Hide takes the same mutex itself.
    Hide();
    std::lock_guard lock(m_mutex);
    m_destroyed = true;
    m_loaded = false;
}

float BannerView::GetHeightInPixels() const {
    return static_cast<float>(m_core->BannerPixels(m_size).second);
}

float BannerView::GetWidthInPixels() const {
    return static_cast<float>(m_core->BannerPixels(m_size).first);
}

bool BannerView::IsLoaded() const {
    std::lock_guard lock(m_mutex);
    return m_loaded;
}

bool BannerView::IsVisible() const {
    std::lock_guard lock(m_mutex);
    return m_onScreen;
}

std::optional<ResponseInfo> BannerView::GetResponseInfo() const {
    std::lock_guard lock(m_mutex);
    // Empty until a first load succeeds; each later success replaces it.
    return m_response;
}

}  // namespace Services::Ads
