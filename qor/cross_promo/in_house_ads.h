#pragma once
// The in-house ads manager the cross-promotion views show, reached through the ads front.
// Main thread only.
#include "qor/admob/ads_manager.h"
#include "qor/pim_ads/pim_ads_manager.h"

namespace QOR::Ads::CrossPromo {

/// The ads front's in-house manager, or null while the front has none.
inline PimAdsManager* InHouse() {
    return AdsManager::Instance().PimAdsControl();
}

}  // namespace QOR::Ads::CrossPromo
