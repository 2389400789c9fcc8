#pragma once
// RewardPanel: the shared display of a new unlock, over whatever is shown. After every completed
// picture RenderRewardPanel checks the missions in order and grants the first one whose threshold
// (pictures completed over all modes) is reached and whose frame is still locked: at most one
// frame per call, stored at once, shown with a cheer, reported as MissionFrame. The granted frame
// is not chosen. AssignPicture shows an unlock made elsewhere (a frame or special picture won by
// a rewarded video, a mission claimed from the frame panel). Each showing plays both particle
// effects, comes to the front and hides the banner; hiding shows the banner again. A won frame is
// shown with a finished picture in its opening (the one on the success panel beneath, else the
// last completed one), so a child sees what the frame is for.
// Thread safety: main thread only.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"

class RewardPanel : public Engine::NeverCloned<RewardPanel> {
public:
    /// Not used by the logic (scene data).
    Engine::ObjectRef<Engine::UI::Image> background;
    /// Shows the unlocked frame or picture (scene data).
    Engine::ObjectRef<Engine::UI::Image> picture;
    /// A finished picture in the opening of a won frame, drawn under it (scene data).
    Engine::ObjectRef<Engine::UI::Image> framedPicture;
    /// Closes the panel (scene data).
    Engine::ObjectRef<Engine::UI::Button> claimBtn;
    /// Played at each showing (scene data).
    Engine::ObjectRef<Engine::ParticleSystem> confetti;
    /// Played at each showing (scene data).
    Engine::ObjectRef<Engine::ParticleSystem> sparkerRainbow;

    /// Shows the panel with `picture_`'s sprite, boxed by its name.
    void AssignPicture(const Engine::UI::Image* picture_);
    /// Grants the first reached mission whose frame is locked, if any.
    void RenderRewardPanel();
    /// Counts the completed pictures; sets UnlockMission to whether they reach `number`.
    void OnCheckTotalPicture(int number);
    /// Unlocks frame `id` in the progress record and saves it.
    void UpdateStorage(int id);
    /// Hides the panel.
    void OnClaim();

    /// Result of the last threshold check.
    bool UnlockMission() const { return unlockMission; }
    /// "Shape by Shape" pictures completed at the last check.
    int TotalSbs() const { return totalSbs; }
    /// "Hidden Shape" pictures completed at the last check.
    int TotalHs() const { return totalHs; }
    /// Special pictures open at the last check.
    int TotalSpecial() const { return totalSpecial; }

    /// The box (width, height) the reward panel fits a sprite of this name into.
    static Engine::Vector2 BoxFor(const std::string& spriteName);
    /// Share of a square frame's side that its opening's picture takes.
    static constexpr float kOpening = 0.8f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowSprite(std::shared_ptr<Engine::Sprite> sprite);
    // Puts a finished picture in the frame's opening when `name` is a square frame's.
    void FramePicture(const std::string& name);

    bool unlockMission = false;
    int totalSbs = 0;
    int totalHs = 0;
    int totalSpecial = 0;
};
