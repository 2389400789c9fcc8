#pragma once
// TopicMenuContent: the topic menu, one object for every play mode, made from its template by
// the mode screens on first need. It shows one button per topic of the current mode (at most
// maxTopic, default 5) with the topic's picture, and the mode's name as the header title; a tap
// makes that topic the data manager's current topic and opens the picture list (made from its
// template on first need).
// First frame: make the buttons, title and fill them, then answer OnTopicClick and
// OpenLockPanel. Each later showing: title and fill again, paint the shared background with
// listBg[0] and answer OnTopicClick. Hidden, it answers neither.
// Thread safety: main thread only.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/manager/data_manager.h"
#include "game/screens/background_ui.h"
#include "game/screens/item_click.h"

namespace Engine {
class GameObject;
}  // namespace Engine
class TopicBtn;

/// The topic menu's scene data.
struct TopicMenuContentRefs {
    Engine::ObjectRef<BackgroundUI> backgroundUI;
    Engine::ObjectRef<Engine::GameObject> topicPb;   // the topic button to clone
    Engine::ObjectRef<Engine::GameObject> content;   // receives the topic buttons
    Engine::ObjectRef<Engine::GameObject> inModePb;  // the picture list's template
    int maxTopic = 5;
};

class TopicMenuContent : public Engine::Cloneable<TopicMenuContent> {
public:
    explicit TopicMenuContent(TopicMenuContentRefs refs = {}) : m_refs(refs) {}

    /// The one topic menu, set by whoever made it (absent before, or once destroyed).
    static TopicMenuContent* instance() { return s_instance.Get(); }
    /// Records the topic menu its creator made.
    static void SetInstance(TopicMenuContent* menu) { s_instance = menu; }

    /// The header bar.
    BackgroundUI* backgroundUI() const { return m_refs.backgroundUI.Get(); }
    /// The topics of the current mode (the data manager's own list), empty before the first fill.
    const DataManager::TopicList& listTopic() const;
    /// The buttons, index = button id.
    std::vector<TopicBtn*> ListButtonTopic() const;

    /// Makes maxTopic hidden buttons with ids 0 to maxTopic - 1.
    void InitTopic();
    /// Title and topic list from the current mode (other modes change nothing).
    void RenderUI();
    /// Shows a button with its topic's picture per topic, hides the rest.
    void RenderTopic();
    /// Opens the picture list for topic id.
    void GetOnTopicClick(int id);
    /// Shows the navigator's lock notice.
    void GetLockPanel();

    void OnEnable() override;
    void Start() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    static inline Engine::ObjectRef<TopicMenuContent> s_instance;

    TopicMenuContentRefs m_refs;
    const DataManager::TopicList* m_listTopic = nullptr;
    std::vector<Engine::ObjectRef<TopicBtn>> m_listButtonTopic;
};
