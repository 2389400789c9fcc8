/*
 * Builds a strip of icon items from the in-house creatives or the scene's defaults. Each
 * InitListIcons empties the strip first, then either creates the defaults at once or schedules a
 * delayed fill from a copy of the creative list. Both paths create items through CreateItem, which
 * records them so that Clear can destroy them later.
 */
#include "qor/cross_promo/pim_ads_icon_manager.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "qor/cross_promo/in_house_ads.h"
#include "qor/cross_promo/item_icon_cross_promo.h"
#include "qor/pim_ads/pim_ads_manager.h"

namespace QOR::Ads::CrossPromo {

void PimAdsIconManager::Start() {
    itemIcons.clear();
    // Ends with the strip; the in-house manager outlives it.
    if (PimAdsManager* manager = InHouse()) {
        Listen(manager->UpdateAdsAssets().Listen(this, &PimAdsIconManager::InitListIcons));
    }
    InitListIcons();
}

void PimAdsIconManager::InitListIcons() {
    Clear();
    // Two calls within 0.1 seconds take, say, numbers 1 and 2; the first fill then finds 2 and
    // leaves, so the icons are not added twice. The default path also takes a number, which
    // cancels a pending fill.
    const unsigned thisRebuild = ++rebuild;
    PimAdsManager* manager = InHouse();
    if (!manager || !manager->IsAdsAssetsAble()) {
        LoadDefault();
        return;
    }
    // The list as it is now; its entries are filled a moment later, ready or not.
    auto assets = manager->ListAdAssets();
    // The strip may be destroyed during the delay, so the callback holds a reference it can test
    // instead of `this`.
    Engine::ObjectRef<PimAdsIconManager> self(this);
    Engine::Tweens::DelayedCall(
        0.1f,
        [self, thisRebuild, assets] {
            PimAdsIconManager* strip = self.Get();
            if (!strip || strip->rebuild != thisRebuild) return;
            for (const auto& asset : assets) {
                // Counts created items, not list entries: with five entries and the second null,
                // the first, third and fourth are shown.
                if (static_cast<int>(strip->itemIcons.size()) >= MaxIcons) break;
                if (asset) strip->CreateItem(asset->Icon(), asset->UrlGame());
            }
        },
        true);
}

void PimAdsIconManager::LoadDefault() {
    for (std::size_t i = 0; i < defaultIcons.size(); ++i) {
        // A missing link becomes empty: with three icons and two links, the third item still
        // appears.
        CreateItem(defaultIcons[i], i < defaultLink.size() ? defaultLink[i] : std::string());
    }
}

void PimAdsIconManager::Clear() {
    for (auto& item : itemIcons) {
        if (item) Engine::DestroyImmediate(item->gameObject());
    }
    itemIcons.clear();
}

std::vector<ItemIconCrossPromo*> PimAdsIconManager::ItemIcons() const {
    std::vector<ItemIconCrossPromo*> items;
    for (const auto& item : itemIcons) {
        if (item) items.push_back(item.Get());
    }
    return items;
}

ItemIconCrossPromo* PimAdsIconManager::CreateItem(std::shared_ptr<Engine::Sprite> icon,
                                                  std::string url) {
    if (!itemPre || !contentIcons) return nullptr;
    Engine::GameObject* copy = Engine::Instantiate(*itemPre->gameObject(), contentIcons.Get());
    copy->SetActive(true);
    auto* item = copy->GetComponent<ItemIconCrossPromo>();
    if (!item) return nullptr;
    item->InitializeItem(std::move(icon), std::move(url));
    itemIcons.emplace_back(item);
    return item;
}

void PimAdsIconManager::OnCloned(const Engine::CloneMap& map) {
    map.Remap(itemPre);
    map.Remap(contentIcons);
    // The clone starts with no items of its own; a reference kept from the source would let Clear
    // here destroy the source's icons.
    itemIcons.clear();
}

}  // namespace QOR::Ads::CrossPromo
