/*
 * Runs one entry of the frame list, which is either locked, with lock, video and perhaps mission
 * buttons, or unlocked, with the choose button. Two paths unlock it: RewardFrame after a video,
 * and OnMissionClick once enough pictures are completed. Both call UnLockedItem for the look and
 * UpdateStorage for the stored flag, and the video path also chooses the frame. The id given in
 * AssignItem identifies the frame in storage, in the settings and in the panel.
 */
#include "game/panel/frame_item.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/sprite.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/sound_manager.h"
#include "game/panel/frame_panel.h"
#include "game/panel/frame_progress.h"
#include "game/panel/mission_panel.h"
#include "game/panel/panel_refs.h"
#include "game/panel/reward_panel.h"
#include "game/panel/reward_video.h"

using PanelRefs::SetShown;

void FrameItem::Start() {
    PanelRefs::Attach(changeBtn, [this] { OnChooseFrame(); });
    PanelRefs::Attach(watchAdsBtn, [this] { OnWatchAdsClick(); });
    PanelRefs::Attach(missionBtn, [this] { OnMissionClick(); });
    PanelRefs::Attach(lockBtn, [this] { OnLockClick(); });
}

// Points the copied references at the clone's own children; otherwise a cloned entry would change
// the buttons and image of the original. A new reference to a child needs a line here as well.
void FrameItem::OnCloned(const Engine::CloneMap& map) {
    map.Remap(changeBtn);
    map.Remap(watchAdsBtn);
    map.Remap(missionBtn);
    map.Remap(lockBtn);
    map.Remap(frame);
}

void FrameItem::AssignItem(std::shared_ptr<Engine::Sprite> frame_, int id_,
                           std::shared_ptr<const MissionSt> mission_) {
    if (auto* image = frame.Get()) {
        image->SetSprite(std::move(frame_));
        PanelRefs::ScaleImage(image, kFrameBox, kFrameBox);
    }
    mission = std::move(mission_);
    id = id_;
}

// Returns an empty name when the image or its sprite is absent.
std::string FrameItem::FrameName() const {
    auto* image = frame.Get();
    return image && image->sprite() ? image->sprite()->name() : std::string();
}

// Swaps the sprite on the choose button: claimImg[1] for the chosen frame, claimImg[0] for the
// others. It changes the look only and stores nothing.
void FrameItem::ShowChosen(bool chosen) {
    auto* button = changeBtn.Get();
    if (auto* image = button ? button->GetComponent<Engine::UI::Image>() : nullptr)
        image->SetSprite(claimImg[chosen ? 1 : 0]);
}

void FrameItem::UnLockedItem() {
    Engine::Log::Info("Frame: " + FrameName());
    // Starts as not chosen; a caller that also chooses the frame must do so afterwards.
    ShowChosen(false);
    SetShown(changeBtn, true);
    if (auto* image = frame.Get()) image->SetColor(Engine::Color::White());
    SetShown(lockBtn, false);
    SetShown(watchAdsBtn, false);
    SetShown(missionBtn, false);
}

void FrameItem::LockedItem() {
    SetShown(lockBtn, true);
    SetShown(watchAdsBtn, true);
    SetShown(changeBtn, false);
    if (auto* image = frame.Get()) image->SetColor(kLockedColor);
    FramePanel* panel = GetComponentInParent<FramePanel>();
    // Without a parent panel, or when the panel does not list this mission, the video is the one
    // way offered to unlock the frame.
    SetShown(missionBtn, panel && panel->ListsMission(mission));
}

void FrameItem::OnChooseFrame() {
    DataManager* data = DataManager::instance();
    if (!data) return;
    FramePanel* panel = GetComponentInParent<FramePanel>();
    const int chosen = data->SettingStorage().IdxFrameChoosed();
    // Tapping the frame already chosen does nothing, unless the panel's Start1 is true or there is
    // no panel.
    if (chosen == id && panel && !panel->Start1()) return;
    // The old mark is cleared before the new one is set. When chosen equals id, both are this
    // entry, and the reverse order would leave it unmarked.
    if (FrameItem* previous = panel ? panel->Entry(chosen) : nullptr) previous->ShowChosen(false);
    ShowChosen(true);
    data->ChangeFrame(id);
    if (FirebaseManager* analytics = FirebaseManager::Instance())
        analytics->ChooseFrame(FrameName());
}

void FrameItem::OnWatchAdsClick() {
    // RewardFrame is handed over as a callback, so nothing is unlocked by the tap itself.
    RewardVideo::Offer(this, &FrameItem::RewardFrame);
}

void FrameItem::RewardFrame() {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySFX(SFXType::OpenNewFrame);
        DataManager* data = DataManager::instance();
        if (data && !data->SettingStorage().MuteSound()) sound->PlaySFX(SFXType::Main);
    }
    if (auto* reward = PanelRefs::NavigatorPanel<RewardPanel>(Const::REWARD_PANEL))
        reward->AssignPicture(frame.Get());
    // Must come before OnChooseFrame: it sets the not-chosen sprite and would wipe the mark of the
    // newly chosen frame.
    UnLockedItem();
    // The unlock is stored before the frame is chosen, so the stored chosen frame is never a
    // locked one.
    UpdateStorage();
    OnChooseFrame();
    if (FirebaseManager* analytics = FirebaseManager::Instance())
        analytics->WatchAdsFrame(FrameName());
}

// Returns how many pictures are still needed and sets unlockMission as a side effect. With 10
// required, 7 completed give 3 and false, while 12 give 0 and true, so the result is never
// negative.
int FrameItem::GetRemainPicture(int number) {
    const int total = FrameProgress::CompletedPictures();
    unlockMission = total >= number;
    return unlockMission ? 0 : number - total;
}

void FrameItem::OnMissionClick() {
    if (!mission) {
        Engine::Log::Error("FrameItem: frame " + std::to_string(id) + " has no mission");
        return;
    }
    // This call must come before unlockMission is read, because it refreshes the flag from the
    // current count.
    const int remain = GetRemainPicture(mission->NumberPicture());
    if (unlockMission) {
        if (auto* reward = PanelRefs::NavigatorPanel<RewardPanel>(Const::REWARD_PANEL))
            reward->AssignPicture(frame.Get());
        // Open at once: a claimed frame that still looks locked reads as a fault to a child.
        UnLockedItem();
        // Stores the unlock only; unlike the video path, the chosen frame stays as it is.
        UpdateStorage();
        return;
    }
    // Looked up through the navigator: a panel never shown yet has not claimed its instance.
    if (auto* panel = PanelRefs::NavigatorPanel<MissionPanel>(Const::MISSION_PANEL))
        panel->SetContent(remain);
    // Opened after SetContent, so the panel already has the new count when it appears.
    PanelRefs::OpenPanel(Const::MISSION_PANEL);
}

void FrameItem::UpdateStorage() {
    FrameProgress::UnlockFrame(id);
}

void FrameItem::OnLockClick() {
    Engine::Log::Info("Lock Click!");
}
