/*
 * Starts the game from a play button, keeps that button pulsing and paints the header's
 * background. Start registers the tap handler and the settings listener, then sets off the pulse,
 * in which PulseUp and PulseDown call each other from their completions. PulseUp is the one place
 * that checks for reduced motion, so the loop ends or begins there.
 */
#include "game/screens/home_panel.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/manager/sound_manager.h"
#include "game/screens/background_ui.h"

void HomePanel::OnPlaygame() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SFXType::Touch);
    GameManager::OnPlaygame.Raise();
}

void HomePanel::OnEnable() {
    // The home screen may be enabled before the navigator exists.
    GUIManager* navigator = GUIManager::instance();
    BackgroundUI* header = backgroundUI();
    if (!navigator || !header || !header->BackgroundImg()) return;
    header->BackgroundImg()->SetSprite(navigator->Background(GUIManager::kHomeBackground));
}

void HomePanel::Start() {
    Engine::UI::Button* button = playBtn();
    if (!button) return;
    button->onClick().AddListener(this, &HomePanel::OnPlaygame);
    Listen(GameManager::OnCornerChanged.Listen(this, &HomePanel::OnCornerChanged));
    PulseUp();
}

void HomePanel::OnCornerChanged(const CornerSettings&) {
    Engine::UI::Button* button = playBtn();
    if (!button) return;
    // Any settings change arrives here, not only one of motion. Without the kill, the PulseUp
    // below would start a second chain beside the running one.
    Engine::Tweens::Kill(button->transform());
    // With reduced motion on, PulseUp returns at once, so this scale is the one the button keeps.
    button->transform()->SetLocalScale({1, 1, 1});
    PulseUp();
}

// Each half starts the next from its completion; a tween on a destroyed button ends quietly.
void HomePanel::PulseUp() {
    Engine::UI::Button* button = playBtn();
    if (!button || GameManager::ReducedMotion()) return;
    Engine::Tweens::Scale(button->transform(), kPulseUp, kPulseSeconds)
        .OnComplete([self = Engine::ObjectRef<HomePanel>(this)] {
            if (HomePanel* home = self.Get()) home->PulseDown();
        });
}

void HomePanel::PulseDown() {
    Engine::UI::Button* button = playBtn();
    if (!button) return;
    Engine::Tweens::Scale(button->transform(), kPulseDown, kPulseSeconds)
        .OnComplete([self = Engine::ObjectRef<HomePanel>(this)] {
            if (HomePanel* home = self.Get()) home->PulseUp();
        });
}

void HomePanel::OnCloned(const Engine::CloneMap& map) {
    map.Remap(m_playBtn);
    map.Remap(m_backgroundUI);
}
