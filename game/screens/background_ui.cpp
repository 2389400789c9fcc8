/*
 * Gives a screen's header its behaviour. Start connects the settings, frame and back buttons and
 * hides the shop one. A handler plays the touch sound and then raises a game event for others to
 * act on, except the settings handler, which opens its panel through the navigator. A header may
 * lack some of its buttons and still works with the rest.
 */
#include "game/screens/background_ui.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/manager/const.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/manager/sound_manager.h"

namespace {

void PlayTouch2() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SFXType::Touch2);
}

}  // namespace

void BackgroundUI::SetTitle(const std::string& text) const {
    if (Engine::UI::Text* label = m_refs.title.Get()) label->SetText(text);
}

void BackgroundUI::OnButtonBack() {
    PlayTouch2();
    GameManager::OnBack.Raise();
}

void BackgroundUI::OnFrameClick() {
    PlayTouch2();
    GameManager::OnOpenFrame.Raise();
}

void BackgroundUI::OnShopClick() {
    PlayTouch2();
    GameManager::OnOpenShop.Raise();
}

void BackgroundUI::OnSettingClick() {
    PlayTouch2();
    if (GUIManager* navigator = GUIManager::instance()) navigator->OpenPanel(Const::SETTING_PANEL);
}

void BackgroundUI::Start() {
    if (auto* button = settingBtn())
        button->onClick().AddListener(this, &BackgroundUI::OnSettingClick);
    if (auto* button = shopBtn()) button->gameObject()->SetActive(false);
    if (auto* button = frameBtn()) button->onClick().AddListener(this, &BackgroundUI::OnFrameClick);
    if (auto* button = backBtn()) button->onClick().AddListener(this, &BackgroundUI::OnButtonBack);
}

// A clone starts with the source's references; remapping points them at its own title and buttons,
// so that Start connects the clone and not the template.
void BackgroundUI::OnCloned(const Engine::CloneMap& map) {
    map.Remap(m_refs.title);
    map.Remap(m_refs.backBtn);
    map.Remap(m_refs.settingBtn);
    map.Remap(m_refs.shopBtn);
    map.Remap(m_refs.frameBtn);
    map.Remap(m_refs.backgroundImg);
}
