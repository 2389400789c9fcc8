#pragma once
// Draws the ad network stand-in's ads with the engine's UI, over everything else: a banner at
// the top or bottom edge, and full-screen ads with a test creative, the child-directed state,
// a close button and, for rewarded ads, a countdown that grants the reward when it runs out.
// While a full-screen ad is up, the back key is its close button and never reaches the game. A
// tap on a creative opens the advertiser's page through the parental gate (Engine::ParentalGate)
// and counts as the SDK's click only once the page opened.
// Objects live under the scene root "AdOverlay" (kept across scene loads):
//   AdOverlay/Banner_<id>[/Label]
//   AdOverlay/FullScreen/{Creative/Title, ChildDirected, Countdown, CloseButton/Label}
// The SDK may call the presenter from its worker thread, so every call is queued and applied
// on the main thread by the frame hook "services.ads.overlay" (Network phase), which also runs
// the countdown on real time (a paused game does not stop it).
// Thread safety: construction, destruction and Update on the main thread; the presenter
// operations from any thread. It must outlive its use by the SDK (SetPresenter(nullptr) first)
// and be destroyed while the engine still runs.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "services/ad_network/ad_overlay_presenter.h"

namespace Engine {
class GameObject;
}

namespace Services::Ads {

class UiAdPresenter : public AdOverlayPresenter {
public:
    /// Name of the overlay's scene root.
    static constexpr const char* kRootName = "AdOverlay";
    /// Draw order of the overlay canvas, above the game's canvases.
    static constexpr int kSortingOrder = 30000;

    /// Registers the frame hook.
    UiAdPresenter();
    /// Removes the frame hook and the overlay objects.
    ~UiAdPresenter() override;
    UiAdPresenter(const UiAdPresenter&) = delete;
    UiAdPresenter& operator=(const UiAdPresenter&) = delete;

    void ShowBanner(const BannerPresentation& banner,
                    std::shared_ptr<AdOverlaySession> session) override;
    void HideBanner(int bannerId) override;
    void ShowFullScreen(const FullScreenPresentation& ad,
                        std::shared_ptr<AdOverlaySession> session) override;

    /// Applies the queued operations and advances the countdown (the frame hook calls it).
    void Update();

private:
    struct FullScreen;
    void Queue(std::function<void()> command);
    Engine::GameObject* Root();
    void BuildBanner(const BannerPresentation& banner, std::shared_ptr<AdOverlaySession> session);
    void RemoveBanner(int bannerId);
    void BuildFullScreen(const FullScreenPresentation& ad,
                         std::shared_ptr<AdOverlaySession> session);
    void CloseFullScreen();
    void RunCountdown();

    std::mutex m_mutex;  // guards m_commands
    std::vector<std::function<void()>> m_commands;
    std::shared_ptr<bool> m_alive;
    std::unique_ptr<FullScreen> m_fullScreen;
};

}  // namespace Services::Ads
