/*
 * Keeps the ad banner hidden while the notice is active; the exit tap deactivates the object, and
 * OnDisable then shows the banner again.
 */
#include "game/panel/ads_invalid_panel.h"

#include "engine/core/game_object.h"
#include "game/panel/panel_refs.h"
#include "qor/admob/ads_manager.h"

void AdsInvalidPanel::Start() {
    PanelRefs::Attach(exitBtn, [this] { OnExit(); });
}

void AdsInvalidPanel::OnEnable() {
    QOR::Ads::AdsManager::Instance().HideBanner();
}

void AdsInvalidPanel::OnDisable() {
    QOR::Ads::AdsManager::Instance().ShowBanner();
}

void AdsInvalidPanel::OnExit() {
    gameObject()->SetActive(false);
}
