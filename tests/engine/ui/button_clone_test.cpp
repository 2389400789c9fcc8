// Cloning widgets with listeners: a copy never calls into the object it was copied from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_harness.h"
#include "engine/ui/ui_node.h"
#include "tests/engine/ui/ui_scene.h"

namespace Engine {
namespace {

using Journal = std::vector<std::string>;

// A small panel: an OK button whose click runs the panel's own handler. `wiredByBuilder` wires it
// as scene data (a persistent listener); otherwise the panel binds it on its first frame.
class ConfirmPanel : public Cloneable<ConfirmPanel> {
public:
    ConfirmPanel(Journal* journal, ObjectRef<UI::Button> okBtn, bool wiredByBuilder)
        : okBtn(okBtn), m_journal(journal), m_wiredByBuilder(wiredByBuilder) {}
    // The button is looked up through the reference on the first frame, which for a copy must come
    // after OnCloned has remapped it. A null button is skipped, and so is a panel wired by the
    // builder, since a second listener would journal each tap twice.
    void Start() override {
        UI::Button* button = okBtn.Get();
        if (button && !m_wiredByBuilder) button->onClick().AddListener(this, &ConfirmPanel::OnOk);
    }
    // A plain member copy would leave okBtn naming the original's button, and the copy's Start
    // would then bind its handler there. Remapping moves the reference to the button inside the
    // copied tree.
    void OnCloned(const CloneMap& map) override { map.Remap(okBtn); }
    // The name is read at click time, so a copy renamed after cloning journals under its new name.
    void OnOk() { m_journal->push_back(gameObject()->Name() + ":ok"); }

    ObjectRef<UI::Button> okBtn;

private:
    // Borrowed, and shared by the original and its copy, so one list shows the order in which both
    // answered.
    Journal* m_journal;
    bool m_wiredByBuilder;
};

// A scene-wide listener outside any cloned tree.
class Counter : public Cloneable<Counter> {
public:
    void Count() { ++count; }
    int count = 0;
};

// The button is built before the ConfirmPanel because the component's constructor takes a
// reference to it.
GameObject* MakePanel(GameObject* canvas, Journal* journal, const std::string& name,
                      bool wiredByBuilder) {
    UI::NodeDef panelDef;
    panelDef.name = name;
    panelDef.size = {600, 400};
    GameObject* panel = UI::CreateNode(canvas, panelDef);
    UI::NodeDef ok;
    ok.name = "okBtn";
    ok.size = {200, 120};
    ok.image = true;
    ok.components = {UI::With<UI::Button>()};
    auto* button = UI::CreateNode(panel, ok)->GetComponent<UI::Button>();
    auto* component =
        panel->AddComponent<ConfirmPanel>(journal, ObjectRef<UI::Button>(button), wiredByBuilder);
    if (wiredByBuilder) button->onClick().AddPersistentListener(component, &ConfirmPanel::OnOk);
    return panel;
}

// The copy is moved aside so both can be tapped.
GameObject* CloneAside(GameObject* original, GameObject* canvas, const std::string& name) {
    GameObject* copy = Instantiate(*original, canvas);
    copy->SetName(name);
    // The buttons are 120 high, so around 540 and 840 they span 480 to 600 and 780 to 900, and one
    // tap can't reach both.
    RectTransform::Of(copy)->SetAnchoredPosition({0, 300});
    return copy;
}

// Members are constructed in declaration order, so the harness exists before MakeCanvas runs.
class ButtonCloneTest : public ::testing::Test {
protected:
    UiHarness harness;
    Journal journal;
    GameObject* canvas = UiScene::MakeCanvas();
    const Vector2 originalAt{960, 540};
    const Vector2 copyAt{960, 840};
};

TEST_F(ButtonCloneTest, TappingTheCopysButtonRunsOnlyTheCopysHandler) {
    for (const bool wiredByBuilder : {true, false}) {
        SCOPED_TRACE(wiredByBuilder ? "persistent listener" : "bound on the first frame");
        journal.clear();
        GameObject* original = MakePanel(canvas, &journal, "Original", wiredByBuilder);
        // Lets the original's Start run before cloning, so in the second round the original
        // already holds a run-time listener that the copy must not inherit.
        harness.StepFrame();
        GameObject* copy = CloneAside(original, canvas, "Copy");
        harness.StepFrame();
        // One handler each: the copy's Start binds its own and the original's is not carried over.
        EXPECT_EQ(copy->FindChild("okBtn")->GetComponent<UI::Button>()->onClick().ListenerCount(),
                  1);
        harness.Tap(copyAt);
        EXPECT_EQ(journal, (Journal{"Copy:ok"}));
        harness.Tap(originalAt);
        EXPECT_EQ(journal, (Journal{"Copy:ok", "Original:ok"}));
        // Both are destroyed within the round, so the next round's taps land on fresh panels at
        // the same two points.
        DestroyImmediate(original);
        DestroyImmediate(copy);
    }
}

TEST_F(ButtonCloneTest, RunTimeFunctionListenersStayWithTheOriginal) {
    GameObject* original = MakePanel(canvas, &journal, "Original", true);
    auto* button = original->FindChild("okBtn")->GetComponent<UI::Button>();
    // A bare function names no target component that could be remapped to the copy. On the
    // original it runs after the persistent listener, hence the order in the last check.
    button->onClick().AddListener([this] { journal.push_back("lambda"); });
    CloneAside(original, canvas, "Copy");
    harness.StepFrame();
    harness.Tap(copyAt);
    EXPECT_EQ(journal, (Journal{"Copy:ok"}));
    journal.clear();
    harness.Tap(originalAt);
    EXPECT_EQ(journal, (Journal{"Original:ok", "lambda"}));
}

TEST_F(ButtonCloneTest, ListenersBoundOutsideTheTreeKeepTheirTargetAndDeadTargetsAreSkipped) {
    // This object sits outside the cloned tree, so there is no copy to remap it to and both
    // buttons call the same instance. One tap on the copy, then one on each button, make 3.
    auto* counter = GameObject::Create("Counter")->AddComponent<Counter>();
    GameObject* original = UiScene::MakeImage(canvas, "Original", {0, 0}, {200, 200})->gameObject();
    auto* button = original->AddComponent<UI::Button>();
    button->onClick().AddPersistentListener(counter, &Counter::Count);
    auto* helper = GameObject::Create("Helper")->AddComponent<Counter>();
    // The callable receives its target as an argument instead of capturing it, so the listener is
    // carried to the copy, whose tap adds 10.
    button->onClick().AddPersistentListener(helper, [](Counter& c) { c.count += 10; });
    CloneAside(original, canvas, "Copy");
    harness.StepFrame();
    harness.Tap(copyAt);
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(helper->count, 10);
    // The helper pointer dangles from here on, so its count is checked before this line. Both
    // buttons still hold a listener for the destroyed target and must pass over it while the other
    // one keeps counting.
    DestroyImmediate(helper->gameObject());
    harness.Tap(copyAt);
    harness.Tap(originalAt);
    EXPECT_EQ(counter->count, 3);
}

TEST_F(ButtonCloneTest, ACopiedEventTriggerStartsWithoutCallbacks) {
    GameObject* original = UiScene::MakeImage(canvas, "Original", {0, 0}, {200, 200})->gameObject();
    auto* trigger = original->AddComponent<EventTrigger>();
    trigger->AddListener(EventTriggerType::PointerClick,
                         [this](PointerEventData&) { journal.push_back("original trigger"); });
    GameObject* copy = CloneAside(original, canvas, "Copy");
    harness.StepFrame();
    harness.Tap(copyAt);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(copy->GetComponent<EventTrigger>()->triggers().empty());
    harness.Tap(originalAt);
    EXPECT_EQ(journal, (Journal{"original trigger"}));
}

// How a component type is cloned is checked when the code is built.
class InheritsItsParentsClone : public ConfirmPanel {
public:
    using ConfirmPanel::ConfirmPanel;
};
class DeclaresItsOwnClone : public ConfirmPanel {
public:
    using ConfirmPanel::ConfirmPanel;
    // Here *this has the derived static type, so CloneComponent is called for this class and not
    // for ConfirmPanel.
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }
};
static_assert(ClonesItself<ConfirmPanel>);
static_assert(ClonesItself<DeclaresItsOwnClone>);
static_assert(ClonesItself<UI::Button>);
// The Clone inherited through Cloneable<ConfirmPanel> knows only the base type, so a derived class
// without an override of its own must fail the check.
static_assert(!ClonesItself<InheritsItsParentsClone>, "would be copied as a ConfirmPanel");

}  // namespace
}  // namespace Engine
