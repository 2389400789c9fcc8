/*
 * Shows the missing-pictures message as an overlay, keeping the banner hidden from OnEnable until
 * OnDisable.
 */
#include "game/panel/mission_panel.h"

#include <string>

#include "engine/core/game_object.h"
#include "game/manager/texts.h"
#include "game/panel/panel_refs.h"
#include "qor/admob/ads_manager.h"

void MissionPanel::Awake() {
    // A later panel does not replace the first while that one exists.
    if (!s_instance) s_instance = this;
}

void MissionPanel::Start() {
    PanelRefs::Attach(claim, [this] { OnClaimReward(); });
}

void MissionPanel::OnEnable() {
    QOR::Ads::AdsManager::Instance().HideBanner();
}

void MissionPanel::OnDisable() {
    QOR::Ads::AdsManager::Instance().ShowBanner();
}

void MissionPanel::SetContent(int number) {
    if (auto* text = textContent.Get())
        text->SetText(Texts::Tr("You need to complete {n} more  pictures", number));
}

// Grants nothing: it only deactivates the panel, and OnDisable then restores the banner.
void MissionPanel::OnClaimReward() {
    gameObject()->SetActive(false);
}
