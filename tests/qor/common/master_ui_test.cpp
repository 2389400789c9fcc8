// Master's scene, UI and event-trigger operations (the text operations are in master_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"
#include "qor/common/master.h"
#include "tests/engine/ui/ui_scene.h"

using namespace Engine;
using QOR::Common::Master;

namespace {

// A component with no behaviour, used as a starting point for canvas look-ups and as the type to
// search for.
struct Marker : public Cloneable<Marker> {};

class MasterUiTest : public ::testing::Test {
protected:
    UiHarness harness;
    // Screen point for the pointer tests; the 200 x 200 target of MasterTriggerTest lies under it,
    // so a tap here reaches the trigger.
    Vector2 centre{960, 540};
};

TEST_F(MasterUiTest, PortraitWhenNarrowerThanTall) {
    // A square screen is not portrait, because portrait needs a width strictly below the height.
    const std::pair<Vector2, bool> cases[] = {
        {{1920, 1080}, false}, {{1080, 1920}, true}, {{800, 800}, false}};
    for (const auto& [size, portrait] : cases) {
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        EXPECT_EQ(Master::IsPortrait(), portrait) << size.x << "x" << size.y;
    }
}

TEST_F(MasterUiTest, ChangeAlphaKeepsTheColour) {
    GameObject* go = GameObject::Create("Thing");
    auto* image = go->AddComponent<UI::Image>();
    auto* text = go->AddComponent<UI::Text>();
    auto* sprite = go->AddComponent<SpriteRenderer>();
    const Color colour{0.2f, 0.4f, 0.6f, 1};
    image->SetColor(colour);
    text->SetColor(colour);
    sprite->SetColor(colour);
    // The pointer's type picks the component to change; the alphas differ so that a change landing
    // on the wrong one would show.
    Master::ChangeAlpha(image, 0.25f);
    Master::ChangeAlpha(text, 0.5f);
    Master::ChangeAlpha(sprite, 0);
    EXPECT_EQ(image->color(), colour.WithAlpha(0.25f));
    EXPECT_EQ(text->color(), colour.WithAlpha(0.5f));
    EXPECT_EQ(sprite->color(), colour.WithAlpha(0));
    // A bare nullptr wouldn't say which component type is meant, so the cast names it.
    Master::ChangeAlpha(static_cast<UI::Image*>(nullptr), 1);  // nothing to change
}

TEST_F(MasterUiTest, CanvasLookUpsWalkUpFromTheComponentsObject) {
    // The chain is Outer with a canvas, Middle, Inner with a canvas, then Leaf, so from Leaf
    // nearest and topmost differ. Middle sits above Inner's canvas and must find Outer's instead.
    GameObject* outer = UiScene::MakeCanvas("Outer");
    GameObject* middle = UiScene::MakeRect(outer, "Middle", {0, 0}, {10, 10});
    GameObject* inner = UiScene::MakeRect(middle, "Inner", {0, 0}, {10, 10});
    auto* innerCanvas = inner->AddComponent<Canvas>();
    GameObject* leaf = UiScene::MakeRect(inner, "Leaf", {0, 0}, {10, 10});
    auto* marker = leaf->AddComponent<Marker>();
    auto* middleMarker = middle->AddComponent<Marker>();
    auto* loose = GameObject::Create("Loose")->AddComponent<Marker>();

    EXPECT_EQ(Master::GetNearestCanvas(marker), innerCanvas);
    EXPECT_EQ(Master::GetTopmostCanvas(marker), outer->GetComponent<Canvas>());
    // The search begins on the component's own object, so a canvas is its own nearest canvas.
    EXPECT_EQ(Master::GetNearestCanvas(innerCanvas), innerCanvas);
    EXPECT_EQ(Master::GetNearestCanvas(middleMarker), outer->GetComponent<Canvas>());
    EXPECT_EQ(Master::GetTopmostCanvas(loose), nullptr);
    EXPECT_EQ(Master::GetNearestCanvas(loose), nullptr);
    EXPECT_EQ(Master::GetNearestCanvas(nullptr), nullptr);
}

TEST_F(MasterUiTest, GetChildByNameSearchesDepthFirstFromTheParentItself) {
    GameObject* root = GameObject::Create("Board");
    // Board holds A, which holds A1 with one Target, and a second Target directly below Board.
    // Depth first goes through A's whole branch before Board's next child, so the deeper one wins;
    // breadth first would return the shallow one.
    GameObject* a = GameObject::Create("A", root);
    GameObject* deep = GameObject::Create("Target", GameObject::Create("A1", a));
    GameObject* shallow = GameObject::Create("Target", root);
    a->SetActive(false);
    EXPECT_EQ(Master::GetChildByName(root, "Board"), root);
    EXPECT_EQ(Master::GetChildByName(root, "Target"), deep);  // depth first, inactive included
    // Child 1 is the shallow Target itself, so the search ends at its starting object.
    EXPECT_EQ(Master::GetChildByName(root->GetChild(1), "Target"), shallow);
    EXPECT_EQ(Master::GetChildByName(root, "target"), nullptr);
    EXPECT_EQ(Master::GetChildByName(nullptr, "Board"), nullptr);
}

TEST_F(MasterUiTest, FindAllObjectsOfTypeGoesRootByRootWithInactiveOnes) {
    GameObject* first = GameObject::Create("First");
    GameObject* hidden = GameObject::Create("Hidden", first);
    // a is added before b but sits on the child, so the expected order b, a shows that a parent's
    // components come before its children's, whatever the order of creation. c and d share one
    // object and keep the order they were added in.
    auto* a = hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    auto* b = first->AddComponent<Marker>();
    auto* c = GameObject::Create("Second")->AddComponent<Marker>();
    auto* d = c->gameObject()->AddComponent<Marker>();
    EXPECT_EQ(Master::FindAllObjectsOfType<Marker>(), (std::vector<Marker*>{b, a, c, d}));
    EXPECT_TRUE(Master::FindAllObjectsOfType<Canvas>().empty());
}

TEST_F(MasterUiTest, HasTouchScreenWhileThePrimaryPointerIsHeld) {
    EXPECT_FALSE(Master::HasTouchScreen());
    harness.Press(centre);
    EXPECT_TRUE(Master::HasTouchScreen());
    harness.Move(centre + Vector2{30, 0});
    EXPECT_TRUE(Master::HasTouchScreen());
    harness.Release();
    EXPECT_FALSE(Master::HasTouchScreen());
}

TEST_F(MasterUiTest, SetPivotKeepsTheRectangleInPlace) {
    struct Case {
        Vector2 pivot;
        Vector3 scale;
        float angle;
    };
    // Scale and rotation are varied because the offset that makes up for a new pivot has to pass
    // through both; the first case alone would miss an error in either.
    const Case cases[] = {
        {{0, 0}, {1, 1, 1}, 0},           {{1, 1}, {2, 0.5f, 1}, 0},       {{0, 1}, {1, 1, 1}, 90},
        {{0.2f, 0.9f}, {1.5f, 2, 1}, 33}, {{0.5f, 0.5f}, {1, 1, 1}, -120},
    };
    GameObject* canvas = UiScene::MakeCanvas();
    GameObject* parent = UiScene::MakeRect(canvas, "Parent", {100, 50}, {400, 300});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        GameObject* go = UiScene::MakeRect(parent, "Box", {30, -20}, {120, 80});
        auto* rect = RectTransform::Of(go);
        rect->SetLocalScale(c.scale);
        rect->SetLocalEulerAngles({0, 0, c.angle});
        Vector3 before[4];
        // Corners are compared in world space: the local position may change with the pivot, but
        // the visible rectangle must not.
        rect->GetWorldCorners(before);
        Master::SetPivot(rect, c.pivot);
        EXPECT_EQ(rect->pivot(), c.pivot);
        Vector3 after[4];
        rect->GetWorldCorners(after);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(after[i].x, before[i].x, 1e-3) << i;
            EXPECT_NEAR(after[i].y, before[i].y, 1e-3) << i;
        }
    }
}

TEST_F(MasterUiTest, SetPivotMovesTheLocalPositionByTheScaledOffset) {
    auto* rect = GameObject::Create("Box")->AddComponent<RectTransform>();
    rect->SetSizeDelta({100, 40});
    rect->SetLocalScale({2, 3, 1});
    rect->SetLocalPosition({10, 10, 5});
    Master::SetPivot(rect, {0, 1});
    // d = (2 * 100 * (0.5 - 0), 3 * 40 * (0.5 - 1)) = (100, -60), subtracted.
    EXPECT_NEAR(rect->localPosition().x, -90, 1e-4);
    // 10 - (-60) = 70, and for x above 10 - 100 = -90; z takes no part in the shift.
    EXPECT_NEAR(rect->localPosition().y, 70, 1e-4);
    EXPECT_EQ(rect->localPosition().z, 5);
}

class MasterTriggerTest : public MasterUiTest {
protected:
    void SetUp() override {
        GameObject* canvas = UiScene::MakeCanvas();
        UI::Image* image = UiScene::MakeImage(canvas, "Target", {0, 0}, {200, 200});
        trigger = image->gameObject()->AddComponent<EventTrigger>();
    }
    // Can be removed by naming the function itself, where the lambdas in these tests are removed
    // by the id from the add call. Being static, it can't reach calls and so counts in a static
    // member.
    static void Plain(PointerEventData&) { ++plainCalls; }

    EventTrigger* trigger = nullptr;
    std::vector<std::string> calls;
    // Shared by the tests of this process, so it is set to 0 before it is used.
    static inline int plainCalls = 0;
};

TEST_F(MasterTriggerTest, AddFillsTheFirstEntryOfTheTypeOrAppendsOne) {
    Master::AddEventTriggerListener(trigger, EventTriggerType::PointerClick,
                                    [&](PointerEventData&) { calls.push_back("click1"); });
    Master::AddEventTriggerListener(trigger, EventTriggerType::PointerDown,
                                    [&](PointerEventData&) { calls.push_back("down"); });
    Master::AddEventTriggerListener(trigger, EventTriggerType::PointerClick,
                                    [&](PointerEventData&) { calls.push_back("click2"); });
    // Three adds, two entries: the second click listener joins the first one's entry.
    ASSERT_EQ(trigger->triggers().size(), 2u);
    EXPECT_EQ(trigger->triggers()[0].callbacks.size(), 2u);
    harness.Tap(centre);
    // A tap presses, releases and then clicks, so the down listener runs first although it was
    // added second; within an entry, callbacks run in the order added.
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "click1", "click2"}));
    // Without a trigger nothing is registered, and 0 comes back instead of an id.
    EXPECT_EQ(Master::AddEventTriggerListener(nullptr, EventTriggerType::PointerClick,
                                              [](PointerEventData&) {}),
              0);
}

TEST_F(MasterTriggerTest, RemoveTakesOneCallbackFromTheFirstEntryOnly) {
    const int first = Master::AddEventTriggerListener(
        trigger, EventTriggerType::PointerClick, [&](PointerEventData&) { calls.push_back("a"); });
    Master::AddEventTriggerListener(trigger, EventTriggerType::PointerClick,
                                    [&](PointerEventData&) { calls.push_back("b"); });
    // A second entry of the same type, made directly: removal looks at the first entry only.
    trigger->triggers().push_back({EventTriggerType::PointerClick, {}});
    const int other = Master::AddEventTriggerListener(
        trigger, EventTriggerType::PointerDown, [&](PointerEventData&) { calls.push_back("d"); });
    Master::RemoveEventTriggerListener(trigger, EventTriggerType::PointerClick, first);
    // other belongs to the PointerDown entry, so removing it under PointerClick must do nothing; d
    // is still called below.
    Master::RemoveEventTriggerListener(trigger, EventTriggerType::PointerClick, other);
    harness.Tap(centre);
    EXPECT_EQ(calls, (std::vector<std::string>{"d", "b"}));

    plainCalls = 0;
    Master::AddEventTriggerListener(trigger, EventTriggerType::PointerUp, &Plain);
    // Registers Plain a second time, so one tap counts 2. Each removal takes away one
    // registration: the next tap adds 1, making 3, and after the second removal the count stays at
    // 3.
    trigger->AddListener(EventTriggerType::PointerUp, &Plain);
    harness.Tap(centre);
    EXPECT_EQ(plainCalls, 2);
    Master::RemoveEventTriggerListener(trigger, EventTriggerType::PointerUp, &Plain);
    harness.Tap(centre);
    EXPECT_EQ(plainCalls, 3);
    Master::RemoveEventTriggerListener(trigger, EventTriggerType::PointerUp, &Plain);
    harness.Tap(centre);
    EXPECT_EQ(plainCalls, 3);
}

TEST_F(MasterTriggerTest, RemoveAllDropsEveryEntryOfTheType) {
    Master::AddEventTriggerListener(trigger, EventTriggerType::PointerClick,
                                    [&](PointerEventData&) { calls.push_back("a"); });
    // A second entry of the same type has to be made directly, since AddEventTriggerListener would
    // reuse the first. RemoveAllEventTriggerListener must clear both.
    trigger->triggers().push_back(
        {EventTriggerType::PointerClick, {[&](PointerEventData&) { calls.push_back("b"); }}});
    Master::AddEventTriggerListener(trigger, EventTriggerType::PointerDown,
                                    [&](PointerEventData&) { calls.push_back("d"); });
    Master::RemoveAllEventTriggerListener(trigger, EventTriggerType::PointerClick);
    ASSERT_EQ(trigger->triggers().size(), 1u);
    harness.Tap(centre);
    EXPECT_EQ(calls, (std::vector<std::string>{"d"}));
}

}  // namespace
