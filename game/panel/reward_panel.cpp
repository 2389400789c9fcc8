/*
 * Shows one unlocked picture or frame and grants frames that missions have earned.
 * RenderRewardPanel picks a mission, sets the sprite through ShowSprite, opens the panel and then
 * records the unlock; AssignPicture takes the same display path without granting anything.
 * ShowSprite sizes the picture first, and FramePicture then fills a square frame's opening from
 * that size. The banner is hidden in OnEnable and shown again in OnDisable, so it follows the
 * object's active state.
 */
#include "game/panel/reward_panel.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/sprite.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/sound_manager.h"
#include "game/panel/frame_item.h"
#include "game/panel/frame_panel.h"
#include "game/panel/frame_progress.h"
#include "game/panel/panel_refs.h"
#include "game/panel/success_panel.h"
#include "qor/admob/ads_manager.h"

Engine::Vector2 RewardPanel::BoxFor(const std::string& spriteName) {
    if (spriteName == "khung day leo") return {800, 777};
    return {922, 700};
}

void RewardPanel::Start() {
    PanelRefs::Attach(claimBtn, [this] { OnClaim(); });
}

void RewardPanel::OnEnable() {
    // Calm motion: the picture is shown without the confetti's flight and the stars' burst.
    if (!GameManager::ReducedMotion()) {
        if (auto* p = confetti.Get()) p->Play();
        if (auto* p = sparkerRainbow.Get()) p->Play();
    }
    gameObject()->SetAsLastSibling();
    QOR::Ads::AdsManager::Instance().HideBanner();
}

void RewardPanel::OnDisable() {
    QOR::Ads::AdsManager::Instance().ShowBanner();
}

void RewardPanel::ShowSprite(std::shared_ptr<Engine::Sprite> sprite) {
    Engine::UI::Image* image = picture.Get();
    if (!image) return;
    // The name is copied out before the move below leaves `sprite` empty; the box and the frame
    // check still need it.
    const std::string name = sprite ? sprite->name() : std::string();
    image->SetSprite(std::move(sprite));
    const Engine::Vector2 box = BoxFor(name);
    PanelRefs::ScaleImage(image, box.x, box.y);
    FramePicture(name);
}

namespace {

bool IsSquareFrame(const DataManager& data, const std::string& name) {
    const auto& frames = data.ListSquareFrameSt();
    return std::any_of(frames.begin(), frames.end(),
                       [&](const auto& frame) { return frame && frame->Picture().name == name; });
}

// The picture on the success panel when it is up, else the last one completed.
std::shared_ptr<Engine::Sprite> PictureToFrame(DataManager& data) {
    const auto* success = PanelRefs::NavigatorPanel<SuccessPanel>(Const::SUCCESS_PANEL);
    if (success && success->gameObject()->ActiveInHierarchy() && success->picture)
        return success->picture->sprite();
    ItemStorage& progress = data.LocalStorage();
    // Only the last entry of each list is tried, SbsItems before HsItems: a last item "cat" looks
    // for "cat_full", and when that sprite is not registered the search moves on to the other
    // list.
    for (const auto* list : {&progress.SbsItems(), &progress.HsItems()}) {
        if (list->empty()) continue;
        const std::string full = list->back() + "_full";
        if (Engine::SpriteRegistry::Has(full)) return Engine::SpriteRegistry::Get(full);
    }
    return nullptr;
}

}  // namespace

void RewardPanel::FramePicture(const std::string& name) {
    Engine::UI::Image* inner = framedPicture.Get();
    const Engine::UI::Image* frame = picture.Get();
    if (!inner || !frame) return;
    DataManager* data = DataManager::instance();
    auto sprite = data && IsSquareFrame(*data, name) ? PictureToFrame(*data) : nullptr;
    // Switched off when there is no picture to put in, or the one from an earlier showing would
    // stay visible.
    inner->gameObject()->SetActive(sprite != nullptr);
    if (!sprite) return;
    inner->SetSprite(std::move(sprite));
    // Size() has to be read after ShowSprite has scaled the frame. A frame of 700 by 700 leaves a
    // box of 560 by 560 for the picture.
    const Engine::Vector2 side = frame->rectTransform()->Size() * kOpening;
    PanelRefs::ScaleImage(inner, side.x, side.y);
    inner->transform()->SetLocalPosition(frame->transform()->localPosition());
}

void RewardPanel::AssignPicture(const Engine::UI::Image* picture_) {
    ShowSprite(picture_ ? picture_->sprite() : nullptr);
    gameObject()->SetActive(true);
}

void RewardPanel::OnCheckTotalPicture(int number) {
    DataManager* data = DataManager::instance();
    if (!data) return;
    ItemStorage& storage = data->LocalStorage();
    totalSbs = static_cast<int>(storage.SbsItems().size());
    totalHs = static_cast<int>(storage.HsItems().size());
    totalSpecial = static_cast<int>(storage.SpecialItems().size());
    unlockMission = totalSbs + totalHs + totalSpecial >= number;
}

void RewardPanel::RenderRewardPanel() {
    DataManager* data = DataManager::instance();
    if (!data) return;
    const auto& missions = data->ListMissionSt();
    const std::vector<bool>& frames = data->LocalStorage().Frames();
    int chosen = -1;
    // Missions are tried in list order until one is chosen. With thresholds 5, 10 and 20, 12
    // completed pictures and frame 0 already unlocked, mission 0 is reached but passed over and
    // mission 1 is chosen; mission 2 is not looked at.
    for (int i = 0; i < static_cast<int>(missions.size()) && chosen < 0; ++i) {
        if (!missions[i]) continue;
        // Recounts the totals and leaves its verdict for this mission in unlockMission, which is
        // read below.
        OnCheckTotalPicture(missions[i]->NumberPicture());
        if (i >= static_cast<int>(frames.size())) {
            Engine::Log::Error("RewardPanel: mission " + std::to_string(i) + " has no frame flag");
            break;
        }
        if (unlockMission && !frames[i]) chosen = i;
    }
    if (chosen < 0) return;

    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SFXType::OpenNewFrame);
    const ContentSprite& frameSprite = missions[chosen]->PictureFrame();
    ShowSprite(Engine::SpriteRegistry::Get(frameSprite.name));
    PanelRefs::OpenPanel(Const::REWARD_PANEL);
    FramePanel* framePanel = FramePanel::instance();
    if (framePanel && !framePanel->Start1()) {
        if (FrameItem* entry = framePanel->Entry(chosen)) entry->UnLockedItem();
    }
    // Once the unlock is stored, the next call passes over this mission, so several missions
    // reached together are granted over several calls.
    UpdateStorage(chosen);
    if (FirebaseManager* analytics = FirebaseManager::Instance())
        analytics->MissionFrame(frameSprite.name);
}

void RewardPanel::UpdateStorage(int id) {
    FrameProgress::UnlockFrame(id);
}

void RewardPanel::OnClaim() {
    gameObject()->SetActive(false);
}
