/*
 * Shows and hides the popup by switching its whole object on and off, and points a clone's buttons
 * at their cloned counterparts.
 */
#include "qor/common/stop_reward_ads_popup.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace QOR::Ads::Format {

void StopRewardAdsPopup::OpenPopup() {
    gameObject()->SetActive(true);
}

void StopRewardAdsPopup::ClosePopUp() {
    gameObject()->SetActive(false);
}

void StopRewardAdsPopup::OnCloned(const Engine::CloneMap& map) {
    map.Remap(resumeBtn);
    map.Remap(stopBtn);
}

}  // namespace QOR::Ads::Format
