#include "game/manager/game_manager.h"

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "services/ad_network/ad_network_sdk.h"

void GameManager::Awake() {
    if (!s_ins) s_ins = this;
    // A second instance keeps the first in Ins but still applies the device options.
    Engine::Time::SetTargetFrameRate(120);
    Engine::Screen::SetSleepTimeout(Engine::Screen::NeverSleep);
    auto& sdk = Services::Ads::AdNetworkSdk::Shared();
    sdk.SetMediationMetaData(kMediatedNetwork, "is_deviceid_optout", "true");
    sdk.SetMediationMetaData(kMediatedNetwork, "is_child_directed", "true");
}
