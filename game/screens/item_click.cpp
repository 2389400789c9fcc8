/*
 * Ties a cloned entry to its own copy of the button, and raises the topic event with the id held
 * when tapped.
 */
#include "game/screens/item_click.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/manager/game_manager.h"

void ItemClick::OnCloned(const Engine::CloneMap& map) {
    map.Remap(m_button);
}

void TopicBtn::OnClick() {
    GameManager::OnTopicClick.Raise(id);
}

void TopicBtn::Start() {
    if (Engine::UI::Button* clicked = button())
        clicked->onClick().AddListener(this, &TopicBtn::OnClick);
}
