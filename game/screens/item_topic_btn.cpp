/*
 * Keeps an entry's state in its scene objects, not in fields: the entry is locked, or half done,
 * while the lock or mark object is active. Start binds the two buttons; a tap on the entry then
 * just raises its id for whoever listens, while a tap on the lock hands the picture to the unlock
 * panel and leaves the list for it.
 */
#include "game/screens/item_topic_btn.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/manager/const.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/screens/in_mode_content.h"
#include "game/screens/screen_links.h"

bool ItemTopicBtn::Locked() const {
    Engine::UI::Button* lock = LockBtn();
    // ActiveSelf reads the lock's own flag, so the answer holds while the whole list is hidden. An
    // entry without a lock counts as unlocked.
    return lock && lock->gameObject()->ActiveSelf();
}

void ItemTopicBtn::SetLocked(bool locked) const {
    if (Engine::UI::Button* lock = LockBtn()) lock->gameObject()->SetActive(locked);
}

bool ItemTopicBtn::HalfDone() const {
    const Engine::UI::Image* mark = m_halfDone.Get();
    return mark && mark->gameObject()->ActiveSelf();
}

void ItemTopicBtn::SetHalfDone(bool halfDone) const {
    if (Engine::UI::Image* mark = m_halfDone.Get()) mark->gameObject()->SetActive(halfDone);
}

void ItemTopicBtn::OnClick() {
    GameManager::OnItemClick.Raise(id);
}

void ItemTopicBtn::OpenLockPanel() {
    GUIManager* navigator = GUIManager::instance();
    InModeContent* list = InModeContent::instance();
    Engine::GameObject* panel = navigator ? navigator->Panel(Const::OPEN_SPECIAL_PANEL) : nullptr;
    if (!panel || !list) {
        Engine::Log::Warning("ItemTopicBtn: the special-picture unlock panel is not available");
        return;
    }
    // The panel gets its picture before it is shown. A panel without this interface still opens,
    // just with no picture handed over.
    if (auto* offer = panel->GetComponent<SpecialPictureOffer>())
        offer->SetPicture(Picture(), list->RecordName(id));
    navigator->ChangeModeScreen(list->gameObject(), panel);
}

void ItemTopicBtn::SetDefault() const {
    if (Engine::UI::Image* image = Picture()) image->SetColor(Engine::Color::White());
    SetLocked(false);
    SetHalfDone(false);
}

void ItemTopicBtn::Start() {
    if (Engine::UI::Button* clicked = button()) {
        clicked->onClick().AddListener(this, &ItemTopicBtn::OnClick);
    }
    if (Engine::UI::Button* lock = LockBtn()) {
        lock->onClick().AddListener(this, &ItemTopicBtn::OpenLockPanel);
    }
}

void ItemTopicBtn::OnCloned(const Engine::CloneMap& map) {
    // The base holds the entry's button, which is why it is not in the list below.
    ItemClick::OnCloned(map);
    map.Remap(m_frame);
    map.Remap(m_picture);
    map.Remap(m_lockBtn);
    map.Remap(m_halfDone);
}
