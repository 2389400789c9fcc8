#pragma once
// FrameItem: one entry of the frame panel. Unlocked, it offers a choose button whose image shows
// whether the frame is the chosen one (claimImg[1]) or choosable (claimImg[0]). Locked, the frame
// is dimmed under a lock with a watch-video button and, for missions the panel lists, a mission
// button. A rewarded video watched to the end unlocks the frame (stored at once) and chooses it;
// the mission button claims a reached mission (stored, shown on the reward panel, not chosen) or
// opens the mission panel with the pictures still missing. Entries are cloned from the panel's
// template; the clone's references point into the clone.
// Thread safety: main thread only.
#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/content/mission_st.h"

namespace Engine {
class Sprite;
}

class FrameItem : public Engine::Cloneable<FrameItem> {
public:
    /// Color of a locked frame.
    static constexpr Engine::Color kLockedColor{0, 0, 0, 120.0f / 255.0f};
    /// Box the frame picture is fitted into.
    static constexpr float kFrameBox = 513;

    /// Choose button of an unlocked frame; its image shows the chosen state (scene data).
    Engine::ObjectRef<Engine::UI::Button> changeBtn;
    /// Unlock by rewarded video (scene data).
    Engine::ObjectRef<Engine::UI::Button> watchAdsBtn;
    /// Unlock by mission (scene data).
    Engine::ObjectRef<Engine::UI::Button> missionBtn;
    /// The lock mark (scene data).
    Engine::ObjectRef<Engine::UI::Button> lockBtn;
    /// The frame picture (scene data).
    Engine::ObjectRef<Engine::UI::Image> frame;
    /// [0] a choosable frame, [1] the chosen frame (scene data).
    std::array<std::shared_ptr<Engine::Sprite>, 2> claimImg;

    /// Sets the entry up: frame sprite fitted into 513 x 513, frame index, mission.
    void AssignItem(std::shared_ptr<Engine::Sprite> frame_, int id_,
                    std::shared_ptr<const MissionSt> mission_);
    /// The unlocked look.
    void UnLockedItem();
    /// The locked look.
    void LockedItem();
    /// Chooses this frame (stored, reported); a tap on the chosen frame changes nothing.
    void OnChooseFrame();
    /// Unlocks by a rewarded video, or opens the ads-not-available panel.
    void OnWatchAdsClick();
    /// Claims the mission when reached, or tells what is missing.
    void OnMissionClick();
    /// Pictures still missing for `number`; sets UnlockMission.
    int GetRemainPicture(int number);
    /// Unlocks this frame in the progress record and saves it.
    void UpdateStorage();
    /// Logs the tap.
    void OnLockClick();
    /// Marks the choose button as the chosen (true) or a choosable (false) frame.
    void ShowChosen(bool chosen);

    /// Frame index.
    int Id() const { return id; }
    /// Result of the last mission check.
    bool UnlockMission() const { return unlockMission; }
    /// The mission of this frame index.
    const std::shared_ptr<const MissionSt>& Mission() const { return mission; }

    void Start() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    void RewardFrame();
    std::string FrameName() const;

    int id = 0;
    bool unlockMission = false;
    std::shared_ptr<const MissionSt> mission;
};
