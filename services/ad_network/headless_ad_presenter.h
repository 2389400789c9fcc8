#pragma once
// A presenter that draws nothing: it remembers the banners and the full-screen ad on screen
// and lets tests and headless runs click, skip (close before the countdown ends), complete
// (grant the reward, then close) or close them; an automatic mode completes or skips every
// full-screen ad as soon as it is shown.
// Thread safety: every member may be called from any thread.

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "services/ad_network/ad_network_settings.h"
#include "services/ad_network/ad_overlay_presenter.h"

namespace Services::Ads {

class HeadlessAdPresenter : public AdOverlayPresenter {
public:
    explicit HeadlessAdPresenter(HeadlessAuto autoAction = HeadlessAuto::None);

    void ShowBanner(const BannerPresentation& banner,
                    std::shared_ptr<AdOverlaySession> session) override;
    void HideBanner(int bannerId) override;
    void ShowFullScreen(const FullScreenPresentation& ad,
                        std::shared_ptr<AdOverlaySession> session) override;

    /// Changes what happens to full-screen ads shown from now on.
    void SetAutoAction(HeadlessAuto autoAction);
    /// The banners on screen.
    std::vector<BannerPresentation> VisibleBanners() const;
    /// The full-screen ad on screen, if any.
    std::optional<FullScreenPresentation> CurrentFullScreen() const;
    /// How many full-screen ads were shown so far.
    int FullScreenShownCount() const;

    /// Taps the full-screen ad; false without one.
    bool Click();
    /// Taps a banner; false when it is not on screen.
    bool ClickBanner(int bannerId);
    /// Closes the full-screen ad as it stands (no reward unless already granted).
    bool Close();
    /// Closes a rewarded ad before its countdown ends: no reward.
    bool Skip();
    /// Lets the countdown run out (reward granted), then closes.
    bool Complete();

private:
    struct Shown {
        FullScreenPresentation ad;
        std::shared_ptr<AdOverlaySession> session;
    };
    std::shared_ptr<AdOverlaySession> TakeCurrent();

    mutable std::mutex m_mutex;
    HeadlessAuto m_auto;
    std::map<int, std::pair<BannerPresentation, std::shared_ptr<AdOverlaySession>>> m_banners;
    std::optional<Shown> m_current;
    int m_shownCount = 0;
};

}  // namespace Services::Ads
