#pragma once
// InModeContent: the picture list, one object for every topic and mode, made from its template by
// the topic menu on first need. A grid of up to max_item (15) entries shows the current topic's
// pictures in the chosen frame, with the player's progress in the current mode:
//   Shape by Shape  a picture not completed is a black silhouette (alpha 150/255);
//   Hidden Shape    a picture not completed shows its hidden-shape preview;
//   Special Mode    a picture is locked until unlocked. Showing it unlocks it when every Shape
//                   by Shape picture it is made of is complete, and records the unlock in the
//                   stored special list (once: a name already there is not added again).
// A tap opens the play screen (made from the ingameContent template) by plain activation: the
// navigator's current screen stays the picture list. Without a play screen template the tap is
// logged and the list stays. Every showing reads the current topic, the chosen frame and the
// progress lists again.
// Thread safety: main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/grid_layout_group.h"
#include "game/screens/background_ui.h"
#include "game/screens/item_topic_btn.h"

namespace Engine {
class GameObject;
class Sprite;
}  // namespace Engine
class FrameSt;
class TopicSt;

/// The picture list's scene data.
struct InModeContentRefs {
    Engine::ObjectRef<BackgroundUI> backgroundUI;
    Engine::ObjectRef<Engine::UI::GridLayoutGroup> content;  // the grid of entries
    Engine::ObjectRef<Engine::GameObject> itemTopic;         // the entry to clone
    Engine::ObjectRef<Engine::GameObject> ingameContent;     // the play screen's template
    int max_item = 15;
    std::vector<std::string> specialFrames;  // frame sprite names with the wide Shape by Shape grid
};

class InModeContent : public Engine::Cloneable<InModeContent> {
public:
    /// Alpha of a Shape by Shape picture not yet completed.
    static constexpr float kSilhouetteAlpha = 150.0f / 255.0f;

    explicit InModeContent(InModeContentRefs refs = {}) : m_refs(std::move(refs)) {}

    /// The one picture list, set by whoever made it (absent before, or once destroyed).
    static InModeContent* instance() { return s_instance.Get(); }
    /// Records the picture list its creator made.
    static void SetInstance(InModeContent* list) { s_instance = list; }

    /// The header bar.
    BackgroundUI* backgroundUI() const { return m_refs.backgroundUI.Get(); }
    /// The grid.
    Engine::UI::GridLayoutGroup* content() const { return m_refs.content.Get(); }
    /// The topic being shown.
    const std::shared_ptr<const TopicSt>& topic() const { return m_topic; }
    /// The frame record in use.
    const std::shared_ptr<const FrameSt>& frame() const { return m_frame; }
    /// The entries, index = entry id.
    std::vector<ItemTopicBtn*> ItemTopics() const;
    /// The name progress records picture id under (its board sprite's name); empty when the
    /// topic has no such picture.
    std::string RecordName(int id) const;
    /// Index of the picture last opened from this list.
    int IdCurItem() const { return idCurItem; }
    /// The play screen made from ingameContent, while it lives.
    Engine::GameObject* PlayScreen() const { return m_playScreen.Get(); }

    /// Makes max_item hidden entries with ids 0 to max_item - 1.
    void InitItem();
    /// Grid spacing and cell size, frame and progress list of the current mode.
    void RenderData();
    /// Fills, marks and shows an entry per picture; hides the rest.
    void RenderItem();
    /// Opens picture id in the play screen.
    void GetItemClick(int id);
    /// Opens the next picture, or comes back to the list when there is none or it is locked.
    void GetNextLevel();

    void OnEnable() override;
    void Start() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    static inline Engine::ObjectRef<InModeContent> s_instance;

    bool HasPicture(std::size_t index) const;
    bool Exists(const std::string& name) const;
    void MarkSpecial(ItemTopicBtn& item, std::size_t index);
    void MarkHiddenShape(ItemTopicBtn& item, std::size_t index) const;
    void MarkShapeByShape(ItemTopicBtn& item) const;
    void ShowTopicTitle() const;
    void PaintBackground() const;

    InModeContentRefs m_refs;
    std::shared_ptr<const TopicSt> m_topic;
    std::shared_ptr<const FrameSt> m_frame;
    std::vector<Engine::ObjectRef<ItemTopicBtn>> m_itemTopics;
    std::vector<std::string>* m_existItems = nullptr;
    int idCurItem = 0;
    Engine::ObjectRef<Engine::GameObject> m_playScreen;
};
