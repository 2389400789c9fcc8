/*
 * Drives a horizontal scroll view with simulated drags and taps and checks where its content ends
 * up. The fixture builds a canvas, a tray with the scroll component, a viewport and a content row
 * whose grid lays out ten items, then steps one frame so that the tests start from a finished
 * layout. The content's anchored x is the value most tests watch: 0 shows the left end, and
 * negative values show what lies further right.
 */
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/ui_harness.h"
#include "tests/engine/ui/ui_scene.h"

namespace Engine {
namespace {

// Counts the drag events it receives, so a test can tell whether the item or the scroll view
// around it took the drag.
class Draggable : public Cloneable<Draggable>,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override { ++ends; }
    int begins = 0, drags = 0, ends = 0;
};

// A horizontal tray: an 800x200 view in the middle of the screen over a 2000x200 content row.
class ScrollRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* canvas = UiScene::MakeCanvas();
        GameObject* view = UiScene::MakeRect(canvas, "Tray", {0, 0}, {800, 200});
        view->AddComponent<UI::Image>();
        scroll = view->AddComponent<UI::ScrollRect>();
        GameObject* port = UiScene::MakeRect(view, "Viewport", {0, 0}, {800, 200});
        scroll->SetViewport(port->GetComponent<RectTransform>());
        GameObject* row = UiScene::MakeRect(port, "Content", {0, 0}, {2000, 200});
        content = row->GetComponent<RectTransform>();
        // Anchor and pivot both sit on the left edge, so an anchored x of 0 lines up the left
        // edges of content and viewport. With 2000 of content in an 800 view, x runs from 0 down
        // to -1200.
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        scroll->SetContent(content);
        scroll->SetVertical(false);
        auto* grid = row->AddComponent<UI::GridLayoutGroup>();
        grid->SetCellSize({180, 180});
        grid->SetSpacing({20, 0});
        grid->SetConstraint(UI::GridConstraint::FixedRowCount, 1);
        for (int i = 0; i < 10; ++i) {
            // The 10x10 size is only a placeholder, since the grid gives its children 180x180
            // cells, one every 200 units.
            UiScene::MakeImage(row, "Item" + std::to_string(i), {0, 0}, {10, 10});
        }
        harness.StepFrame();
    }

    UiHarness harness;
    UI::ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Vector2 centre{960, 540};
};

TEST_F(ScrollRectTest, DragScrollsTheContentAndNeverPastItsEnds) {
    const float start = content->anchoredPosition().x;
    EXPECT_FLOAT_EQ(start, 0);
    // Without inertia the content stops where the drag leaves it, so the positions below are
    // exact.
    scroll->SetInertia(false);
    // The 50 of upward movement must have no effect, because vertical scrolling is off.
    harness.Drag(centre, centre + Vector2{-300, 50}, 6);
    EXPECT_NEAR(content->anchoredPosition().x, -300, 1e-3);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    // From -300 this drag would reach 600, past the left end.
    harness.Drag(centre, centre + Vector2{900, 0}, 6);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3);  // clamped at the left end
    harness.Drag(centre, centre + Vector2{-3000, 0}, 6);
    EXPECT_NEAR(content->anchoredPosition().x, -(2000 - 800), 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4);
}

TEST_F(ScrollRectTest, ReleaseKeepsGlidingAndSlowsDown) {
    harness.Drag(centre, centre + Vector2{-200, 0}, 5);
    const float released = content->anchoredPosition().x;
    // The content moves left, so the velocity is negative, and "faster" means "less than" in the
    // checks below.
    EXPECT_LT(scroll->velocity().x, -100);
    harness.StepFrames(10);
    const float after = content->anchoredPosition().x;
    EXPECT_LT(after, released - 20);
    const float speed = scroll->velocity().x;
    harness.StepFrames(10);
    EXPECT_GT(scroll->velocity().x, speed);  // slower (less negative)
    harness.StepSeconds(5);
    // This comparison leaves almost no slack around 0, so the glide has to come to a real stop,
    // not just become slow.
    EXPECT_FLOAT_EQ(scroll->velocity().x, 0);
    EXPECT_GE(content->anchoredPosition().x, -1200);
}

// The item handles drags itself and lies inside the scroll view, so it must get the whole gesture:
// one begin, one drag for each of the 5 steps and one end.
TEST_F(ScrollRectTest, DraggingADraggableChildDoesNotScroll) {
    auto* item = harness.Find("Canvas/Tray/Viewport/Content/Item1");
    ASSERT_NE(item, nullptr);
    auto* drag = item->AddComponent<Draggable>();
    const auto at = UiHarness::ScreenPointOf(item);
    ASSERT_TRUE(at);
    harness.Drag(*at, *at + Vector2{-300, 0}, 5);
    EXPECT_EQ(drag->begins, 1);
    EXPECT_EQ(drag->drags, 5);
    EXPECT_EQ(drag->ends, 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
}

TEST_F(ScrollRectTest, ButtonInsideClicksOnTapButNotOnScroll) {
    auto* item = harness.Find("Canvas/Tray/Viewport/Content/Item0");
    auto* button = item->AddComponent<UI::Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    const auto at = *UiHarness::ScreenPointOf(item);
    harness.Tap(at);
    EXPECT_EQ(clicks, 1);
    // The press starts on the button, but the movement turns it into a scroll: no second click,
    // and the button must not stay pressed.
    harness.Drag(at, at + Vector2{-150, 0}, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(content->anchoredPosition().x, -100);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(ScrollRectTest, ItemsOutsideTheViewportAreClipped) {
    // Item9 sits at x 1800..1980 in the content, far right of the 800-wide view.
    auto* item = harness.Find("Canvas/Tray/Viewport/Content/Item9");
    const auto at = *UiHarness::ScreenPointOf(item);
    // The view is 800 wide around x 960, so its right edge is at 960 + 400 = 1360. The item's
    // centre is at 560 + 1890 = 2450.
    EXPECT_GT(at.x, 960 + 400);
    EXPECT_EQ(EventSystem::Raycast(at), nullptr);
    // The screen centre is 400 units into the content, which is exactly where Item2 starts (2 *
    // 200), so a cell's left edge counts as part of it.
    EXPECT_EQ(EventSystem::Raycast(centre)->Name(), "Item2");
}

TEST_F(ScrollRectTest, ContentThatShrinksIsBroughtBackInsideTheViewport) {
    content->GetComponent<UI::GridLayoutGroup>()->SetFitContent(true);
    // The fitted width, 10 * 180 + 9 * 20 = 1980, must be in place before the scroll position is
    // set, as the right end is worked out from it.
    harness.StepFrame();
    scroll->SetHorizontalNormalizedPosition(1);  // the right end of the 1980-wide row
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -(1980 - 800));
    // Six items leave the tray (placed pieces): the row is now 780 wide, shorter than the view.
    for (int i = 0; i < 6; ++i)
        GameObject::Find("Canvas/Tray/Viewport/Content/Item" + std::to_string(i))->SetActive(false);
    harness.StepFrames(2);
    // Four items are left: 4 * 180 + 3 * 20 = 780.
    EXPECT_FLOAT_EQ(content->rect().width, 780);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);  // pinned to the view's left edge
    const auto first =
        UiHarness::ScreenPointOf(GameObject::Find("Canvas/Tray/Viewport/Content/Item6"));
    // Item6 is now the first active item and takes the first cell, whose centre is 90 from the
    // view's left edge at 560.
    EXPECT_NEAR(first->x, 960 - 400 + 90, 0.5);
}
}  // namespace
}  // namespace Engine
