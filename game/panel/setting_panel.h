#pragma once
// SettingPanel: the settings overlay (id 9). The sound switch inverts the stored mute flag, saves
// the settings record at once and applies it (the sound object is hidden while muted, so every
// sound falls silent); home returns to the home screen after an interstitial when the ads front
// has one; the frame button opens the frame panel; exit hides the panel. The privacy and terms
// buttons open our privacy and terms pages (PrivacySetting) through the parental gate, only after
// a parent has answered the question (QuestionPanel); so does the grown-ups' corner
// (GrownUpsCorner), which the grown-ups button opens in the panel's place. The shop button is
// hidden at start and gets no handler. While a puzzle is open the play screen hides home and frame
// (DisableHome, DisableFrame); the buttons of that row that are shown are laid out centred, a
// button's width apart. Hides the banner while shown. Thread safety: main thread only.
#include <array>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace Engine {
class Sprite;
}

class SettingPanel : public Engine::NeverCloned<SettingPanel> {
public:
    /// Closes the panel (scene data).
    Engine::ObjectRef<Engine::UI::Button> exitBtn;
    /// [0] sound on, [1] sound off (scene data).
    std::array<std::shared_ptr<Engine::Sprite>, 2> soundImg;
    /// The sound switch; its image shows the state (scene data).
    Engine::ObjectRef<Engine::UI::Button> soundBtn;
    /// Back to the home screen (scene data).
    Engine::ObjectRef<Engine::UI::Button> homeBtn;
    /// Opens the frame panel (scene data).
    Engine::ObjectRef<Engine::UI::Button> FrameBtn;
    /// The shop entry, hidden at start (scene data).
    Engine::ObjectRef<Engine::UI::Button> shopBtn;
    /// Opens the privacy page behind the question (scene data).
    Engine::ObjectRef<Engine::UI::Button> privacyBtn;
    /// Opens the terms page behind the question (scene data).
    Engine::ObjectRef<Engine::UI::Button> termBtn;
    /// Opens the grown-ups' corner behind the question (scene data).
    Engine::ObjectRef<Engine::UI::Button> grownUpsBtn;

    /// Toggles and stores the sound switch.
    void OnSoundClick();
    /// Applies the stored sound switch to the button and the sound object.
    void GetSound();
    /// Returns to the home screen.
    void OnHomeClick();
    /// Opens the frame panel.
    void OnFrameClick();
    /// Hides the panel.
    void OnExit();
    /// Raises GameManager::OnOpenShop.
    void OnShopClick();
    /// Asks the question, then opens the privacy page.
    void OnPrivacyClick();
    /// Asks the question, then opens the terms page.
    void OnTermsClick();
    /// Asks the question, then shows the grown-ups' corner instead of this panel.
    void OnGrownUpsClick();
    /// Opens the privacy page of the "Privacy setting" asset through the parental gate.
    static void OpenPrivacyPage();
    /// Opens the terms page of the "Privacy setting" asset through the parental gate.
    static void OpenTermsPage();
    /// Hides (true) or shows (false) the home button.
    void DisableHome(bool state);
    /// Hides (true) or shows (false) the frame button.
    void DisableFrame(bool state);

    /// The stored mute flag at the last refresh.
    bool Mute() const { return mute; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Gap between the centres of the row's buttons (sound, home, frame).
    static constexpr float kRowStep = 270;

private:
    // Centres the shown buttons of the row, in their order, at the row's height.
    void CentreRow();

    bool mute = false;
};
