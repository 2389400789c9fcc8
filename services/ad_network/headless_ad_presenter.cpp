/*
 * Remembers what is on screen, each ad paired with its session, and passes simulated user actions
 * on to those sessions. Banners sit in a map by id and at most one full-screen ad is held in
 * m_current. Actions look up or take out the session under m_mutex and call it after the lock is
 * released, so a session may call back into the presenter without a deadlock.
 */
#include "services/ad_network/headless_ad_presenter.h"

namespace Services::Ads {

HeadlessAdPresenter::HeadlessAdPresenter(HeadlessAuto autoAction) : m_auto(autoAction) {}

void HeadlessAdPresenter::ShowBanner(const BannerPresentation& banner,
                                     std::shared_ptr<AdOverlaySession> session) {
    std::lock_guard lock(m_mutex);
    // An id shown again replaces its banner and session.
    m_banners[banner.bannerId] = {banner, std::move(session)};
}

void HeadlessAdPresenter::HideBanner(int bannerId) {
    std::lock_guard lock(m_mutex);
    m_banners.erase(bannerId);
}

void HeadlessAdPresenter::ShowFullScreen(const FullScreenPresentation& ad,
                                         std::shared_ptr<AdOverlaySession> session) {
    HeadlessAuto action;
    {
        std::lock_guard lock(m_mutex);
        m_current = Shown{ad, session};
        ++m_shownCount;
        action = m_auto;
    }
    // Complete and Skip lock m_mutex themselves, and it is not recursive, so they run outside the
    // block above on a copy of the setting.
    if (action == HeadlessAuto::Complete) Complete();
    if (action == HeadlessAuto::Skip) Skip();
}

void HeadlessAdPresenter::SetAutoAction(HeadlessAuto autoAction) {
    std::lock_guard lock(m_mutex);
    m_auto = autoAction;
}

std::vector<BannerPresentation> HeadlessAdPresenter::VisibleBanners() const {
    std::lock_guard lock(m_mutex);
    std::vector<BannerPresentation> banners;
    // The map yields banners by ascending id, not in the order they were shown.
    for (const auto& [id, entry] : m_banners) banners.push_back(entry.first);
    return banners;
}

std::optional<FullScreenPresentation> HeadlessAdPresenter::CurrentFullScreen() const {
    std::lock_guard lock(m_mutex);
    if (!m_current) return std::nullopt;
    return m_current->ad;
}

int HeadlessAdPresenter::FullScreenShownCount() const {
    std::lock_guard lock(m_mutex);
    return m_shownCount;
}

bool HeadlessAdPresenter::Click() {
    std::shared_ptr<AdOverlaySession> session;
    {
        std::lock_guard lock(m_mutex);
        if (!m_current) return false;
        // The copied pointer keeps the session alive if another thread closes the ad before the
        // call below; a click leaves the ad on screen.
        session = m_current->session;
    }
    session->Click();
    return true;
}

bool HeadlessAdPresenter::ClickBanner(int bannerId) {
    std::shared_ptr<AdOverlaySession> session;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_banners.find(bannerId);
        if (found == m_banners.end()) return false;
        session = found->second.second;
    }
    session->Click();
    return true;
}

// Reads and clears the ad under one lock, so when two threads close it at once, one gets the
// session and the other gets null and returns false.
std::shared_ptr<AdOverlaySession> HeadlessAdPresenter::TakeCurrent() {
    std::lock_guard lock(m_mutex);
    if (!m_current) return nullptr;
    auto session = m_current->session;
    m_current.reset();
    return session;
}

bool HeadlessAdPresenter::Close() {
    auto session = TakeCurrent();
    if (!session) return false;
    session->Close();
    return true;
}

bool HeadlessAdPresenter::Skip() {
    return Close();
}

bool HeadlessAdPresenter::Complete() {
    auto session = TakeCurrent();
    if (!session) return false;
    session->GrantReward();
    session->Close();
    return true;
}

}  // namespace Services::Ads
