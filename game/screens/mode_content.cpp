/*
 * Turns the two choices of a mode screen into a play mode and a change of screen. Start reads the
 * current mode once to pick the click handlers, which is how one component serves both screens.
 * The handlers set the mode before they show the next screen, because that screen picks its own
 * content by the mode. A sound, game or analytics manager that does not exist is skipped, and the
 * rest of the choice still runs.
 */
#include "game/screens/mode_content.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/manager/const.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/manager/sound_manager.h"
#include "game/screens/topic_menu_content.h"

namespace {

// The click, and the name of the mode chosen.
void PlayTouch(const char* mode) {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySFX(SFXType::Touch);
        sound->SpeakName(mode);
    }
}

// The key PlayTouch speaks for a mode. Start binds ChangeToTopicMenu with the two basic modes
// only, and OnSpecialClick passes its key itself, so neither of them reaches the default case.
const char* ModeKey(int mode) {
    switch (mode) {
        case Const::MODE_HS:
            return "mode_hidden_shape";
        case Const::MODE_SBS:
            return "mode_shape_by_shape";
        default:
            return "mode_special";
    }
}

void SetMode(int mode) {
    if (GameManager* game = GameManager::Ins()) game->SetMode(mode);
}

Engine::GameObject* TopicMenuObject() {
    TopicMenuContent* menu = TopicMenuContent::instance();
    return menu ? menu->gameObject() : nullptr;
}

void ChangeScreen(Engine::GameObject* from, Engine::GameObject* to) {
    if (GUIManager* navigator = GUIManager::instance()) navigator->ChangeModeScreen(from, to);
}

}  // namespace

void ModeContent::Awake() {
    if (!s_instance) s_instance = this;
}

void ModeContent::Start() {
    GameManager* game = GameManager::Ins();
    // Without a game manager the screen behaves as the first one, offering basic and special.
    const int mode = game ? game->Mode() : Const::INSTANCE_MODE;
    Engine::UI::Button* left = leftMode();
    Engine::UI::Button* right = rightMode();
    // With either button missing neither gets a listener, so a half-built screen offers no choice
    // at all.
    if (!left || !right) {
        Engine::Log::Warning("ModeContent: '" + gameObject()->Name() + "' lacks a mode button");
        return;
    }
    if (mode == Const::INSTANCE_MODE) {
        left->onClick().AddListener(this, &ModeContent::OnBasicClick);
        right->onClick().AddListener(this, &ModeContent::OnSpecialClick);
    } else if (mode == Const::IN_BASIC_MODE) {
        left->onClick().AddListener(this,
                                    [](ModeContent& m) { m.ChangeToTopicMenu(Const::MODE_HS); });
        right->onClick().AddListener(this,
                                     [](ModeContent& m) { m.ChangeToTopicMenu(Const::MODE_SBS); });
    }
}

void ModeContent::OnBasicClick() {
    PlayTouch("mode_basic");
    // The basic-mode screen binds its own buttons in Start only if it finds this mode, so the mode
    // has to be set before that screen opens.
    SetMode(Const::IN_BASIC_MODE);
    GUIManager* navigator = GUIManager::instance();
    if (navigator && navigator->inBasicMode()) {
        navigator->ChangeModeScreen(gameObject(), navigator->inBasicMode()->gameObject());
    }
    ChooseLevel("BasicMode");
}

void ModeContent::OnSpecialClick() {
    PlayTouch("mode_special");
    EnsureTopicMenu();
    // The topic menu takes its title and topics from the mode when it is enabled. Shown before
    // this line, it would render the topics of the mode that was set earlier.
    SetMode(Const::MODE_SPECIAL);
    ChangeScreen(gameObject(), TopicMenuObject());
    ChooseLevel("SpecialMode");
}

void ModeContent::ChangeToTopicMenu(int mode) {
    PlayTouch(ModeKey(mode));
    EnsureTopicMenu();
    SetMode(mode);
    ChangeScreen(gameObject(), TopicMenuObject());
    FirebaseManager* analytics = FirebaseManager::Instance();
    if (!analytics) return;
    if (mode == Const::MODE_SBS) analytics->ChooseMode("ShapeByShape");
    if (mode == Const::MODE_HS) analytics->ChooseMode("Hidden_Shape");
}

void ModeContent::EnsureTopicMenu() const {
    // The menu is made once, on the first choice that needs it, and reused by later ones.
    if (TopicMenuContent::instance()) return;
    Engine::GameObject* menuTemplate = m_refs.menuContent.Get();
    GUIManager* navigator = GUIManager::instance();
    if (!menuTemplate || !navigator || !navigator->Canvas()) {
        Engine::Log::Error("ModeContent: no topic menu template or canvas; the menu is not made");
        return;
    }
    Engine::GameObject* menu = Engine::Instantiate(*menuTemplate, navigator->Canvas());
    TopicMenuContent::SetInstance(menu->GetComponent<TopicMenuContent>());
}

void ModeContent::ChooseLevel(const std::string& name) {
    if (FirebaseManager* analytics = FirebaseManager::Instance()) analytics->ChooseLevel(name);
}

void ModeContent::OnCloned(const Engine::CloneMap& map) {
    map.Remap(m_refs.backgroundUI);
    map.Remap(m_refs.leftMode);
    map.Remap(m_refs.rightMode);
    map.Remap(m_refs.menuContent);
}
