/*
 * Makes its own object persistent first, then hangs the ads front under it.
 */
#include "qor/admob/bootstrap.h"

#include "engine/core/game_object.h"
#include "qor/admob/ads_manager.h"

namespace QOR::Ads {

void Bootstrap::Awake() {
    Engine::DontDestroyOnLoad(gameObject());
    AdsManager::Instance().Preload(transform());
}

}  // namespace QOR::Ads
