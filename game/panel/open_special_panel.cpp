#include "game/panel/open_special_panel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/ui/sprite.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/game_manager.h"
#include "game/panel/panel_refs.h"
#include "game/panel/reward_panel.h"
#include "qor/admob/ads_manager.h"

namespace {

constexpr Engine::Color kPreviewColor{0.45f, 0.45f, 0.5f, 1};

}  // namespace

void OpenSpecialPanel::Start() {
    PanelRefs::Attach(backBtn, [this] { OnBack(); });
    PanelRefs::Attach(watchAdsBtn, [this] { OnWatchAds(); });
}

void OpenSpecialPanel::OnEnable() {
    Engine::UI::Image* image = preview.Get();
    if (!image) return;
    Engine::UI::Image* picture = m_picture.Get();
    image->SetSprite(picture ? picture->sprite() : nullptr);
    image->SetColor(picture ? kPreviewColor : Engine::Color::Clear());
}

void OpenSpecialPanel::AssignItem(Engine::UI::Image* picture, std::string recordName) {
    m_picture = picture;
    m_recordName = std::move(recordName);
}

void OpenSpecialPanel::OnWatchAds() {
    auto& ads = QOR::Ads::AdsManager::Instance();
    if (!ads.HasRewardVideo()) {
        PanelRefs::OpenPanel(Const::ADS_INVALID_PANEL);
        return;
    }
    // Granted only when the video was watched to the end; a closed or failed video calls nothing.
    ads.ShowRewardVideo(
        [self = Engine::ObjectRef<OpenSpecialPanel>(this)] {
            if (OpenSpecialPanel* panel = self.Get()) panel->RewardPicture();
        },
        nullptr);
}

void OpenSpecialPanel::RewardPicture() {
    // The list may show a finished drawing in the entry; progress keeps the record's name, which
    // is what the list checks to draw the picture unlocked.
    Engine::UI::Image* picture = m_picture.Get();
    const std::string& name = m_recordName;
    DataManager* data = DataManager::instance();
    if (name.empty() || !data) {
        Engine::Log::Error("OpenSpecialPanel: a reward with no picture to unlock");
        return;
    }
    if (auto* reward = PanelRefs::NavigatorPanel<RewardPanel>(Const::REWARD_PANEL))
        reward->AssignPicture(picture);
    PanelRefs::OpenPanel(Const::REWARD_PANEL);
    // Listed once: every entry counts towards the missions.
    std::vector<std::string>& special = data->LocalStorage().SpecialItems();
    if (std::find(special.begin(), special.end(), name) == special.end()) special.push_back(name);
    data->SaveItem(Const::ITEM_STORAGE);
    OnBack();
    if (FirebaseManager* analytics = FirebaseManager::Instance())
        analytics->GetSpecialPicture(name);
}

void OpenSpecialPanel::OnBack() {
    GameManager::OnBack.Raise();
}
