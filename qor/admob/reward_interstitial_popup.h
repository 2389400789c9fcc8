#pragma once
// QOR::Ads::RewardInterstitialPopup: a modal dialog announcing a video ad. It shows one of its
// banner pictures, counts down five real-time seconds on its run button ("Video starting in
// 5..." to 0) and then runs the caller's show-ads callback; the run button runs it at once,
// the close button (and the back key, which never reaches the game under the dialog) dismisses
// the dialog without it. The single popup is cloned from the
// template "Reward inter popup" on first access and kept across scene loads.
// Thread safety: main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "qor/common/timer.h"

namespace Engine {
class Transform;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace Engine

namespace QOR::Ads {

class RewardInterstitialPopup : public Engine::Cloneable<RewardInterstitialPopup> {
public:
    /// Resource name of the template.
    static constexpr const char* TemplateName = "Reward inter popup";
    /// Seconds counted down before the ad starts.
    static constexpr int CountdownSeconds = 5;

    /// The popup, made from the template on first access (nullptr when the template is missing).
    static RewardInterstitialPopup* Instance();
    /// Registers the template's builder under TemplateName (Instance does it when needed).
    static void RegisterTemplate();

    RewardInterstitialPopup() = default;
    RewardInterstitialPopup(const RewardInterstitialPopup& other);
    ~RewardInterstitialPopup() override;

    /// Hides the dialog, puts its canvas on the main camera, wires the buttons, makes the timer.
    void Setup();
    /// Shows the dialog with the named banner and counts down to `onShowAds`.
    void OpenDialog(std::function<void()> onShowAds, const std::string& bannerName);
    /// Shows the dialog with the banner picture named `bannerName` (none when nothing matches).
    void Open(const std::string& bannerName);
    /// Hides the blocker, the dialog and the banners.
    void Close();
    /// Closes without the ad.
    void Callback_OnClickCloseBtn();
    /// Closes and runs the ad now.
    void Callback_OnClickRunAdsBtn();
    /// Shows the count on the run button.
    void Event_OnTimeChange(int time);

    /// The countdown (absent before Setup).
    const Common::Timer* CountdownTimer() const { return timer.get(); }

    // Set by the template.
    Engine::ObjectRef<Engine::GameObject> _blockArea;
    Engine::ObjectRef<Engine::GameObject> _dialog;
    Engine::ObjectRef<Engine::UI::Button> _closeBtn;
    Engine::ObjectRef<Engine::UI::Button> _runAdsBtn;
    Engine::ObjectRef<Engine::UI::Text> _runAdsText;
    Engine::ObjectRef<Engine::Transform> _bannerTrans;

    void OnCloned(const Engine::CloneMap& map) override;

private:
    void OnCountdownDone();

    std::function<void()> _onShowAds;
    std::unique_ptr<Common::Timer> timer;
};

}  // namespace QOR::Ads
