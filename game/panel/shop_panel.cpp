/*
 * Lets the player pick a pack and, after a correct answer to the question, sets that pack's flag
 * in the progress record. The three buy buttons meet in Choose, which hands OnBuying to the
 * question panel as its action and opens that panel. OnBuying then sets the flag and saves.
 */
#include "game/panel/shop_panel.h"

#include <string>

#include "engine/core/log.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_manager.h"
#include "game/panel/panel_refs.h"
#include "game/panel/question_panel.h"
#include "qor/admob/ads_manager.h"

using PanelRefs::Attach;

void ShopPanel::Start() {
    Attach(exitBtn, [this] { OnBack(); });
    Attach(normalPack, [this] { OnBuyNormalPack(); });
    Attach(premium, [this] { OnBuyPremium(); });
    Attach(removeAds, [this] { OnBuyRemoveAds(); });
}

void ShopPanel::OnEnable() {
    QOR::Ads::AdsManager::Instance().HideBanner();
}

void ShopPanel::OnDisable() {
    QOR::Ads::AdsManager::Instance().ShowBanner();
}

void ShopPanel::OnBuyRemoveAds() {
    Choose(BuyingType::RemoveAds);
}

void ShopPanel::OnBuyNormalPack() {
    Choose(BuyingType::NormalPack);
}

void ShopPanel::OnBuyPremium() {
    Choose(BuyingType::Premium);
}

void ShopPanel::Choose(BuyingType pack) {
    // Set before the question opens, because OnBuying takes no argument and reads the pack from
    // here.
    curBuying = pack;
    if (auto* question = PanelRefs::NavigatorPanel<QuestionPanel>(Const::QUESTION_PANEL)) {
        question->AskFor([self = Engine::ObjectRef<ShopPanel>(this)] {
            // The reference is looked up when the answer comes, so nothing is stored if this panel
            // is gone by then.
            if (ShopPanel* shop = self.Get()) shop->OnBuying();
        });
    }
    PanelRefs::OpenPanel(Const::QUESTION_PANEL);
}

void ShopPanel::OnBuying() {
    DataManager* data = DataManager::instance();
    if (!data) return;
    ItemStorage& storage = data->LocalStorage();
    switch (curBuying) {
        case BuyingType::RemoveAds:
            storage.SetRemoveAds(true);
            break;
        case BuyingType::NormalPack:
            storage.SetNormalPack(true);
            break;
        case BuyingType::Premium:
            storage.SetPremiumPack(true);
            break;
        default:
            Engine::Log::Error("ShopPanel: unknown pack " +
                               std::to_string(static_cast<int>(curBuying)));
            // Returns before the save, so an unknown pack leaves the stored record as it was.
            return;
    }
    data->SaveItem(Const::ITEM_STORAGE);
}

void ShopPanel::OnBack() {
    GameManager::OnBack.Raise();
}
