#pragma once
// The on-screen side of the ad network SDK stand-in. The SDK decides what to show; a presenter
// draws it: a banner at the top or bottom edge, a full-screen test creative with a close
// button, a rewarded countdown and the child-directed state. The UI layer implements one
// later; HeadlessAdPresenter "shows" without drawing and lets tests or scripts act.
// Thread safety: the SDK calls a presenter from the main thread (shows asked for by the game)
// and from its worker thread (a banner that finished loading), so implementations hand the
// work to their own thread. Session members may be called from any thread.

#include <memory>
#include <string>

#include "services/ad_network/ad_types.h"

namespace Services::Ads {

/// A banner to draw.
struct BannerPresentation {
    int bannerId = 0;  // stable for the banner view
    std::string unitId;
    AdSize size;  // requested size
    AdPosition position = AdPosition::Bottom;
    int widthPx = 0;             // drawn size in pixels
    int heightPx = 0;            //
    bool testAd = false;         // a sample unit: label the creative "Test Ad"
    bool childDirected = false;  // show that child-directed treatment is on
    std::string clickUrl;        // the advertiser's page a tap opens
};

/// A full-screen ad to draw over the game.
struct FullScreenPresentation {
    int adId = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    std::string title;               // text of the test creative
    bool testAd = false;             // a sample unit
    bool childDirected = false;      // show that child-directed treatment is on
    int rewardCountdownSeconds = 0;  // rewarded: seconds before the reward is granted; else 0
    Reward reward;                   // rewarded: what the countdown grants
    std::string clickUrl;            // the advertiser's page a tap opens
};

/// The presenter's handle back into the SDK for one shown ad.
class AdOverlaySession {
public:
    virtual ~AdOverlaySession() = default;
    /// The user tapped the creative and its page opened: the click counts.
    virtual void Click() = 0;
    /// A rewarded ad's countdown ran out: the reward is granted (once); ignored by other ads.
    virtual void GrantReward() = 0;
    /// The user closed the ad (full-screen ads; ignored by banners).
    virtual void Close() = 0;
};

class AdOverlayPresenter {
public:
    virtual ~AdOverlayPresenter() = default;
    /// Draws (or moves) the banner until HideBanner with its id.
    virtual void ShowBanner(const BannerPresentation& banner,
                            std::shared_ptr<AdOverlaySession> session) = 0;
    /// Stops drawing the banner; unknown ids are ignored.
    virtual void HideBanner(int bannerId) = 0;
    /// Draws the full-screen ad until the session is closed.
    virtual void ShowFullScreen(const FullScreenPresentation& ad,
                                std::shared_ptr<AdOverlaySession> session) = 0;
};

}  // namespace Services::Ads
