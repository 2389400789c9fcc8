/*
 * Fills one tile from the first in-house creative and reports its displays and opened clicks.
 * InitNativeAds runs on each enabling and again when the manager signals its assets, overwriting
 * the link and id together. OnClickIcon uses whichever pair is current at that moment.
 */
#include "qor/cross_promo/native_cross_promo.h"

#include "engine/io/parental_gate.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "qor/admob/ads_manager.h"
#include "qor/ads/const_value.h"
#include "qor/cross_promo/in_house_ads.h"
#include "qor/firebase/ga_manager.h"
#include "qor/pim_ads/pim_ads_manager.h"
#include "qor/pim_ads/pim_ads_networking.h"

namespace QOR::Ads::CrossPromo {

void NativeCrossPromo::Start() {
    if (btn) btn->onClick().AddListener([this] { OnClickIcon(); });
    if (PimAdsManager* manager = InHouse()) {
        Listen(manager->UpdateAdsAssets().Listen(this, &NativeCrossPromo::InitNativeAds));
    }
}

void NativeCrossPromo::OnEnable() {
    InitNativeAds();
}

void NativeCrossPromo::InitNativeAds() {
    FirebaseLib::FA::GAManager::Instance()->TrackShowNative();
    PimAdsManager* manager = InHouse();
    // Leaving here keeps the earlier banner, link and id; the display above has already been
    // reported.
    if (!manager || !manager->IsAdsAssetsAble() || manager->ListAdAssets().empty()) return;
    const auto& first = manager->ListAdAssets().front();
    if (!first) return;
    if (icon) icon->SetSprite(first->Banner());
    url = first->UrlGame();
    adId = first->Id();
}

// Counted and posted only once a grown-up passed the gate and the page opened.
void NativeCrossPromo::OnClickIcon() {
    // The id is copied at the click, so a creative that arrives while the gate is open cannot
    // change which one is posted. Before any creative is shown, the default id 0 is posted.
    Engine::ParentalGate::OpenUrl(url, [adId = adId](bool opened) {
        if (!opened) return;
        PimAdsNetworking::PostData(ConstValue::AdClick, nullptr, adId);
        FirebaseLib::FA::GAManager::Instance()->TrackClickNative();
    });
}

void NativeCrossPromo::OnCloned(const Engine::CloneMap& map) {
    map.Remap(icon);
    map.Remap(btn);
}

}  // namespace QOR::Ads::CrossPromo
