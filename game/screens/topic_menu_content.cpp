/*
 * Shows the topics of the current play mode as a fixed pool of buttons and opens the picture list
 * for the one tapped. Start makes the pool once; RenderUI then picks the mode's title and topic
 * list, and RenderTopic fits the buttons to that list, so RenderUI has to run first. Start does
 * this for the first showing and OnEnable for later ones, when the mode may have changed. A tap
 * comes back through OnTopicClick as an index into the same list.
 */
#include "game/screens/topic_menu_content.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/manager/const.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/manager/sound_manager.h"
#include "game/manager/texts.h"
#include "game/screens/background_ui.h"
#include "game/screens/in_mode_content.h"
#include "game/screens/item_click.h"

namespace {

struct ModeTopics {
    const char* title;
    // A pointer to the DataManager getter, so that a mode's list is fetched only when RenderUI has
    // a data manager to call it on.
    const DataManager::TopicList& (DataManager::*list)() const;
};

// Title and topic list of a play mode; null for the modes that are not play modes.
const ModeTopics* TopicsOf(int mode) {
    // Static, because the function returns their addresses.
    static constexpr ModeTopics kSbs{"Shape by Shape", &DataManager::ListTopicSbsSt};
    static constexpr ModeTopics kHs{"Hidden Shape", &DataManager::ListTopicHsSt};
    static constexpr ModeTopics kSpecial{"Special Mode", &DataManager::ListTopicSpecialSt};
    switch (mode) {
        case Const::MODE_SBS:
            return &kSbs;
        case Const::MODE_HS:
            return &kHs;
        case Const::MODE_SPECIAL:
            return &kSpecial;
        default:
            return nullptr;
    }
}

const DataManager::TopicList& EmptyTopics() {
    static const DataManager::TopicList empty;
    return empty;
}

}  // namespace

const DataManager::TopicList& TopicMenuContent::listTopic() const {
    // Before the first successful RenderUI there is no list, and callers get an empty one instead
    // of a null to check.
    return m_listTopic ? *m_listTopic : EmptyTopics();
}

std::vector<TopicBtn*> TopicMenuContent::ListButtonTopic() const {
    std::vector<TopicBtn*> buttons;
    for (const auto& button : m_listButtonTopic) buttons.push_back(button.Get());
    return buttons;
}

void TopicMenuContent::InitTopic() {
    Engine::GameObject* prefab = m_refs.topicPb.Get();
    Engine::GameObject* parent = m_refs.content.Get();
    if (!prefab || !parent) {
        Engine::Log::Error("TopicMenuContent: no topic button template or container");
        return;
    }
    for (int i = 0; i < m_refs.maxTopic; ++i) {
        Engine::GameObject* copy = Engine::Instantiate(*prefab, parent);
        copy->SetName("topic" + std::to_string(i));
        // Copies start hidden, and RenderTopic shows those that have a topic. A copy without a
        // TopicBtn stays hidden and is not added to the pool.
        copy->SetActive(false);
        auto* button = copy->GetComponent<TopicBtn>();
        if (!button) continue;
        // GetOnTopicClick uses the id as an index into the topic list, so ids count from 0 in the
        // order of the pool.
        button->id = i;
        m_listButtonTopic.emplace_back(button);
    }
}

void TopicMenuContent::RenderUI() {
    const ModeTopics* topics = TopicsOf(GameManager::Ins() ? GameManager::Ins()->Mode() : 0);
    DataManager* data = DataManager::instance();
    // Outside the play modes the previous title and list stay in place.
    if (!topics || !data) return;
    if (BackgroundUI* header = backgroundUI()) header->SetTitle(Texts::Tr(topics->title));
    // Keeps the address of the data manager's list, not a copy, so that list has to outlive its
    // use here.
    m_listTopic = &(data->*(topics->list))();
}

void TopicMenuContent::RenderTopic() {
    const DataManager::TopicList& topics = listTopic();
    for (std::size_t index = 0; index < m_listButtonTopic.size(); ++index) {
        TopicBtn* button = m_listButtonTopic[index].Get();
        if (!button) continue;
        // With 5 buttons and 3 topics, buttons 3 and 4 are hidden. Topics beyond the pool's size
        // get no button, and an empty slot in the list hides its button.
        const bool shown = index < topics.size() && topics[index];
        if (shown && button->button()) {
            if (auto* image = dynamic_cast<Engine::UI::Image*>(button->button()->targetGraphic())) {
                image->SetSprite(Engine::SpriteRegistry::Get(topics[index]->picture.name));
            }
        }
        button->gameObject()->SetActive(shown);
    }
}

void TopicMenuContent::GetOnTopicClick(int id) {
    const DataManager::TopicList& topics = listTopic();
    DataManager* data = DataManager::instance();
    GUIManager* navigator = GUIManager::instance();
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (id < 0 || static_cast<std::size_t>(id) >= topics.size() || !data || !navigator) {
        Engine::Log::Warning("TopicMenuContent: no topic " + std::to_string(id) + " to open");
        return;
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySFX(SFXType::Touch);
        if (const auto& topic = topics[static_cast<std::size_t>(id)]) {
            sound->SpeakName(topic->picture.name);
        }
    }
    // Set before the picture list is made or shown, so that screen finds the chosen topic from its
    // first moment. It stays set even if the list cannot be made below.
    data->SetCurTopicSt(topics[static_cast<std::size_t>(id)]);
    // The picture list is made on the first topic opened and reused for every later one.
    if (!InModeContent::instance()) {
        Engine::GameObject* listTemplate = m_refs.inModePb.Get();
        if (!listTemplate || !navigator->Canvas()) {
            Engine::Log::Error("TopicMenuContent: no picture list template; the list is not made");
            return;
        }
        Engine::GameObject* list = Engine::Instantiate(*listTemplate, navigator->Canvas());
        InModeContent::SetInstance(list->GetComponent<InModeContent>());
    }
    // Asked for again because the list may have just been made; without one the menu stays on
    // screen.
    if (InModeContent* list = InModeContent::instance()) {
        navigator->ChangeModeScreen(gameObject(), list->gameObject());
    }
    if (FirebaseManager* analytics = FirebaseManager::Instance()) {
        analytics->ChooseTopic(data->CurTopicSt()->title);
    }
}

void TopicMenuContent::GetLockPanel() {
    GUIManager* navigator = GUIManager::instance();
    Engine::GameObject* lock = navigator ? navigator->LockPanel() : nullptr;
    if (!lock) {
        Engine::Log::Warning("TopicMenuContent: there is no lock panel to show");
        return;
    }
    lock->SetActive(true);
}

void TopicMenuContent::OnEnable() {
    // The pool is empty until Start has run, and Start renders and listens itself. Going on here
    // before that would render nothing and register the click listener a second time.
    if (m_listButtonTopic.empty()) return;
    RenderUI();
    RenderTopic();
    if (GUIManager* navigator = GUIManager::instance(); navigator && navigator->BackgroundImg()) {
        // The background image belongs to the navigator and is shared, so it is set again on each
        // return to this menu.
        navigator->BackgroundImg()->SetSprite(navigator->Background(0));
    }
    ListenWhileEnabled(GameManager::OnTopicClick.Listen(this, &TopicMenuContent::GetOnTopicClick));
}

void TopicMenuContent::Start() {
    // The pool has to exist before RenderTopic, which only goes through buttons already made.
    InitTopic();
    RenderUI();
    RenderTopic();
    // The lock panel's event only from the first frame until the first disable.
    ListenWhileEnabled(GameManager::OnTopicClick.Listen(this, &TopicMenuContent::GetOnTopicClick));
    ListenWhileEnabled(GameManager::OpenLockPanel.Listen(this, &TopicMenuContent::GetLockPanel));
}

void TopicMenuContent::OnCloned(const Engine::CloneMap& map) {
    map.Remap(m_refs.backgroundUI);
    map.Remap(m_refs.topicPb);
    map.Remap(m_refs.content);
    map.Remap(m_refs.inModePb);
}
