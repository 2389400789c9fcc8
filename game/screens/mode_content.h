#pragma once
// ModeContent: the mode screen (basic or special) and the basic-mode screen (Hidden Shape or
// Shape by Shape) are both this component. Which pair of choices a screen offers is fixed on its
// first frame by the play mode of that moment: 500 binds basic/special, 400 binds Hidden Shape
// (200, left) / Shape by Shape (100, right), any other mode binds nothing. Every choice plays
// Touch, makes the topic menu from its template when it does not exist yet, sets the mode, moves
// on through the navigator and reports the choice to analytics, in this order.
// Thread safety: main thread only.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "game/screens/background_ui.h"

namespace Engine {
class GameObject;
}  // namespace Engine

/// A mode screen's scene data.
struct ModeContentRefs {
    Engine::ObjectRef<BackgroundUI> backgroundUI;
    Engine::ObjectRef<Engine::UI::Button> leftMode;
    Engine::ObjectRef<Engine::UI::Button> rightMode;
    Engine::ObjectRef<Engine::GameObject> menuContent;  // the topic menu's template
};

class ModeContent : public Engine::Cloneable<ModeContent> {
public:
    explicit ModeContent(ModeContentRefs refs = {}) : m_refs(refs) {}

    /// The first ModeContent created (no other part reads it).
    static ModeContent* instance() { return s_instance.Get(); }

    /// The header bar.
    BackgroundUI* backgroundUI() const { return m_refs.backgroundUI.Get(); }
    /// The first choice.
    Engine::UI::Button* leftMode() const { return m_refs.leftMode.Get(); }
    /// The second choice.
    Engine::UI::Button* rightMode() const { return m_refs.rightMode.Get(); }

    /// The mode screen's left choice: on to the basic-mode screen.
    void OnBasicClick();
    /// The mode screen's right choice: on to the topic menu in special mode.
    void OnSpecialClick();
    /// The basic-mode screen's choices: on to the topic menu in mode 200 or 100.
    void ChangeToTopicMenu(int mode);

    void Awake() override;
    void Start() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    static inline Engine::ObjectRef<ModeContent> s_instance;

    void EnsureTopicMenu() const;
    static void ChooseLevel(const std::string& name);

    ModeContentRefs m_refs;
};
