#pragma once
// SuccessPanel: shown by the play screen with the finished picture. Next opens the following
// picture through the picture list (GetNextLevel), back returns to the picture list; either way an
// interstitial comes first when the ads front has one, and the navigation runs when it closes
// (next then reports ShowInter("NextLevel")). Each showing plays both particle effects and hides
// the banner; the banner comes back when the panel is destroyed or another panel that shows it on
// closing closes.
// Thread safety: main thread only.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"

class SuccessPanel : public Engine::NeverCloned<SuccessPanel> {
public:
    /// Page container, not used by the logic (scene data).
    Engine::ObjectRef<Engine::GameObject> mainPage;
    /// Not used by the logic (scene data).
    Engine::ObjectRef<Engine::UI::Image> background;
    /// Shows the completed picture (scene data).
    Engine::ObjectRef<Engine::UI::Image> picture;
    /// Back to the picture list (scene data).
    Engine::ObjectRef<Engine::UI::Button> backBtn;
    /// The next picture (scene data).
    Engine::ObjectRef<Engine::UI::Button> nextBtn;
    /// Played at each showing (scene data).
    Engine::ObjectRef<Engine::ParticleSystem> confetti;
    /// Played at each showing (scene data).
    Engine::ObjectRef<Engine::ParticleSystem> sparkerRainbow;

    /// Shows the panel in front with `item`'s sprite, boxed by its name.
    void AssignItem(const Engine::UI::Image* item);
    /// Shows or hides the next button.
    void EnableNextBtn(bool state);
    /// The next picture, after an interstitial when there is one.
    void OnNextLevel();
    /// Back to the picture list, after an interstitial when there is one.
    void OnBack();

    /// The box (width, height) the success panel fits a sprite of this name into.
    static Engine::Vector2 BoxFor(const std::string& spriteName);

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void GoToNextLevel();
    static void ReturnToList();
};
