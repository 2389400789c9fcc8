/*
 * Wires the settings buttons and carries out their actions. The stored mute flag decides the sound
 * state: OnSoundClick changes and saves it, then GetSound reads it back to set the icon and the
 * sound. The page buttons pass through the parental gate and the grown-ups button through
 * QuestionPanel, while home, frame and shop raise GameManager events for their listeners to act
 * on. DisableHome and DisableFrame both end in CentreRow, which closes the gap a hidden button
 * leaves.
 */
#include "game/panel/setting_panel.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/parental_gate.h"
#include "engine/ui/image.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_manager.h"
#include "game/panel/grown_ups_corner.h"
#include "game/panel/panel_refs.h"
#include "game/panel/privacy_setting.h"
#include "game/panel/question_panel.h"
#include "qor/admob/ads_manager.h"

using PanelRefs::Attach;
using PanelRefs::SetShown;

void SettingPanel::Start() {
    Attach(soundBtn, [this] { OnSoundClick(); });
    Attach(homeBtn, [this] { OnHomeClick(); });
    Attach(FrameBtn, [this] { OnFrameClick(); });
    Attach(exitBtn, [this] { OnExit(); });
    Attach(privacyBtn, [this] { OnPrivacyClick(); });
    Attach(termBtn, [this] { OnTermsClick(); });
    Attach(grownUpsBtn, [this] { OnGrownUpsClick(); });
    SetShown(shopBtn, false);
    if (shopBtn && shopBtn->gameObject()->ActiveSelf()) Attach(shopBtn, [this] { OnShopClick(); });
    GetSound();
}

void SettingPanel::OnEnable() {
    QOR::Ads::AdsManager::Instance().HideBanner();
}

void SettingPanel::OnDisable() {
    QOR::Ads::AdsManager::Instance().ShowBanner();
}

void SettingPanel::GetSound() {
    DataManager* data = DataManager::instance();
    if (!data) return;
    mute = data->SettingStorage().MuteSound();
    auto* button = soundBtn.Get();
    if (auto* image = button ? button->GetComponent<Engine::UI::Image>() : nullptr)
        image->SetSprite(soundImg[mute ? 1 : 0]);
    data->SetMuteSound();
}

void SettingPanel::OnSoundClick() {
    DataManager* data = DataManager::instance();
    if (!data) return;
    ::SettingStorage& settings = data->SettingStorage();
    settings.SetMuteSound(!settings.MuteSound());
    data->SaveItem(Const::SETTING_STORAGE);
    GetSound();
}

void SettingPanel::OnHomeClick() {
    auto& ads = QOR::Ads::AdsManager::Instance();
    if (!ads.HasInters()) {
        GameManager::OnReturnHome.Raise();
        return;
    }
    // The flag passed in is ignored, so the return home follows whatever result the ad reports.
    ads.ShowInterstitial([](bool) { GameManager::OnReturnHome.Raise(); });
}

void SettingPanel::OnFrameClick() {
    gameObject()->SetActive(false);
    GameManager::OnOpenFrame.Raise();
}

void SettingPanel::OnExit() {
    gameObject()->SetActive(false);
}

void SettingPanel::OnShopClick() {
    GameManager::OnOpenShop.Raise();
}

void SettingPanel::OnPrivacyClick() {
    OpenPrivacyPage();
}

void SettingPanel::OnTermsClick() {
    OpenTermsPage();
}

void SettingPanel::OnGrownUpsClick() {
    // The answer may come long after this call, so the lambda holds an ObjectRef and looks the
    // panel up again instead of keeping a raw `this`.
    QuestionPanel::AskThen("SettingPanel", [self = Engine::ObjectRef<SettingPanel>(this)] {
        SettingPanel* panel = self.Get();
        GUIManager* navigator = GUIManager::instance();
        if (!panel || !navigator) return;
        // The settings are hidden only here, after a right answer; a request that is given up
        // leaves them open.
        panel->gameObject()->SetActive(false);
        GrownUpsCorner::Open(navigator->CornerPanel());
    });
}

void SettingPanel::OpenPrivacyPage() {
    if (const PrivacySetting* setting = PrivacySetting::Load())
        Engine::ParentalGate::OpenUrl(setting->privacyUrl);
}

void SettingPanel::OpenTermsPage() {
    const PrivacySetting* setting = PrivacySetting::Load();
    if (!setting) return;
    if (setting->termsUrl.empty()) {
        Engine::Log::Error("SettingPanel: there is no terms page to open");
        return;
    }
    Engine::ParentalGate::OpenUrl(setting->termsUrl);
}

void SettingPanel::DisableHome(bool state) {
    SetShown(homeBtn, !state);
    CentreRow();
}

void SettingPanel::DisableFrame(bool state) {
    SetShown(FrameBtn, !state);
    CentreRow();
}

void SettingPanel::CentreRow() {
    std::vector<Engine::Transform*> shown;
    for (const auto* button : {&soundBtn, &homeBtn, &FrameBtn}) {
        // ActiveSelf ignores the parents' state, so the row can be laid out while the panel itself
        // is hidden.
        if (button->Get() && button->Get()->gameObject()->ActiveSelf())
            shown.push_back(button->Get()->transform());
    }
    // The row is centred on x = 0: three buttons stand at -270, 0 and 270, two at -135 and 135,
    // and a single one at 0. With none shown the loop below does not run, so the start value is
    // not used.
    float x = -kRowStep * (static_cast<float>(shown.size()) - 1) / 2;
    for (Engine::Transform* button : shown) {
        const Engine::Vector3 at = button->localPosition();
        button->SetLocalPosition({x, at.y, at.z});
        x += kRowStep;
    }
}
