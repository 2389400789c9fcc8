/*
 * Checks how a grid places its active children and sizes itself, in rows when vertical and in
 * columns when horizontal. A test sets the layout fields, calls ResetAllItems and reads back the
 * computed fields, the child anchors and the grid's own rectangle. Across a line, children are
 * placed by anchor fractions of a reference container; along the stacking direction they are
 * placed by pixel offsets. Nothing is recomputed in these tests until ResetAllItems is called, so
 * it has to follow each change of settings.
 */
#include "qor/hud/grid_control_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_harness.h"
#include "tests/engine/ui/ui_scene.h"

using namespace Engine;
using QOR::Common::GridControlSize;

namespace {

// Holds the children in creation order, so that a test can address a slot by index.
class GridControlSizeTest : public ::testing::Test {
protected:
    // A 1000 x 800 reference container holding the grid, with `count` children.
    GridControlSize* MakeGrid(int count) {
        GameObject* canvas = UiScene::MakeCanvas();
        GameObject* parent = UiScene::MakeRect(canvas, "Parent", {0, 0}, {1000, 800});
        // The content's own 10 x 10 size differs from the reference on purpose: the fractions come
        // from mainParent, and the layout overwrites this size.
        GameObject* content = UiScene::MakeRect(parent, "Content", {0, 0}, {10, 10});
        for (int i = 0; i < count; ++i) {
            children.push_back(RectTransform::Of(GameObject::Create("Item", content)));
        }
        auto* grid = content->AddComponent<GridControlSize>();
        grid->mainParent = RectTransform::Of(parent);
        // These numbers give a row pitch of 50 + 10 = 60 and a column pitch of 100 + 20 = 120. The
        // four margins all differ, so swapping two of them would show in the results.
        grid->widthItem = 100;
        grid->heightItem = 50;
        grid->spaceOfRow = 10;
        grid->spaceOfCol = 20;
        grid->topDistance = 5;
        grid->botDistance = 7;
        grid->leftDistance = 3;
        grid->rightDistance = 4;
        return grid;
    }
    static float AnchorX(const RectTransform* r) { return r->anchorMin().x; }

    UiHarness harness;
    std::vector<RectTransform*> children;
};

TEST_F(GridControlSizeTest, VerticalRowsCentreAnIncompleteLastRow) {
    GridControlSize* grid = MakeGrid(7);
    grid->numberOfItemInRow = 3;
    grid->isAlignmentCenter = true;
    grid->ResetAllItems();

    const float left = 100 * 0.5f / 1000;  // marginAnchor 0, widthOfContent 0
    // The outer items sit half an item in from the edges, and the rest is split over the two gaps
    // between three items: left is 0.05, space is 0.45, and the columns stand at 0.05, 0.5 and
    // 0.95.
    const float space = (1 - 2 * left) / 2;
    EXPECT_FLOAT_EQ(grid->anchorsLeft, left);
    EXPECT_FLOAT_EQ(grid->anchorsSpace, space);
    // Counted from zero: seven children at three per row fill rows 0 and 1 and leave one child in
    // row 2.
    EXPECT_EQ(grid->lastRow, 2);
    EXPECT_FLOAT_EQ(grid->anchorsLeftLastRow, 0.5f);
    // The two full rows. An item's y is minus half its height, minus 60 for each row above, minus
    // the top margin, so row 1 lies at -25 - 60 - 5 = -90.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(AnchorX(children[i]), left + space * static_cast<float>(i % 3));
        EXPECT_EQ(children[i]->anchorMin(), children[i]->anchorMax());
        EXPECT_FLOAT_EQ(children[i]->anchorMin().y, 1);
        EXPECT_FLOAT_EQ(children[i]->anchoredPosition().y,
                        -25 - 60 * static_cast<float>(i / 3) - 5);
    }
    EXPECT_FLOAT_EQ(AnchorX(children[6]), 0.5f);
    EXPECT_FLOAT_EQ(children[6]->anchoredPosition().y, -25 - 120 - 5);

    RectTransform* own = grid->RectTrans();
    // The grid stretches across its parent and hangs from the top edge, so extra rows extend it
    // downward.
    EXPECT_EQ(own->pivot(), (Vector2{0.5f, 1}));
    EXPECT_EQ(own->anchorMin(), (Vector2{0, 1}));
    EXPECT_EQ(own->anchorMax(), (Vector2{1, 1}));
    EXPECT_FLOAT_EQ(own->sizeDelta().x, 0);                    // widthOfContent, not constant
    // The last row has no gap after it, hence the -10: 180 - 10 + 12 = 182.
    EXPECT_FLOAT_EQ(own->sizeDelta().y, 60 * 3 - 10 + 5 + 7);  // three rows and the margins
}

TEST_F(GridControlSizeTest, LastRowOfTwoIsCentredAroundTheMiddle) {
    GridControlSize* grid = MakeGrid(5);
    grid->numberOfItemInRow = 3;
    grid->isAlignmentCenter = true;
    grid->ResetAllItems();
    // Two items keep the normal spacing and straddle the middle: with a space of 0.45 they stand
    // at 0.275 and 0.725.
    EXPECT_FLOAT_EQ(grid->anchorsLeftLastRow, 0.5f - grid->anchorsSpace * 0.5f);
    EXPECT_FLOAT_EQ(AnchorX(children[3]), 0.5f - grid->anchorsSpace * 0.5f);
    EXPECT_FLOAT_EQ(AnchorX(children[4]), 0.5f + grid->anchorsSpace * 0.5f);

    // The same grid is laid out again, so the centred anchors of the first pass must be
    // overwritten. The fourth child returns to the left column at 0.05.
    grid->isAlignmentCenter = false;
    grid->ResetAllItems();
    EXPECT_FLOAT_EQ(AnchorX(children[3]), grid->anchorsLeft);
}

// One item per row leaves zero gaps to divide the width by, so the space is set to 0 and the item
// goes to 0.5.
TEST_F(GridControlSizeTest, OneChildPerRowSitsInTheMiddle) {
    GridControlSize* grid = MakeGrid(3);
    grid->numberOfItemInRow = 1;
    grid->ResetAllItems();
    EXPECT_FLOAT_EQ(grid->anchorsSpace, 0);
    for (RectTransform* child : children) EXPECT_FLOAT_EQ(AnchorX(child), 0.5f);
}

TEST_F(GridControlSizeTest, InactiveChildrenTakeNoSlotAndNoneCollapsesTheContainer) {
    GridControlSize* grid = MakeGrid(4);
    grid->numberOfItemInRow = 2;
    children[1]->gameObject()->SetActive(false);
    grid->ResetAllItems();
    // With the second child inactive, the third moves up into slot 1 and the fourth becomes the
    // single item of row 1.
    EXPECT_FLOAT_EQ(AnchorX(children[2]), grid->anchorsLeft + grid->anchorsSpace);
    EXPECT_FLOAT_EQ(children[3]->anchoredPosition().y, -25 - 60 - 5);
    EXPECT_EQ(grid->lastRow, 1);

    for (RectTransform* child : children) child->gameObject()->SetActive(false);
    grid->ResetAllItems();
    // With no active child the margins are dropped as well. Otherwise the height would still be 5
    // + 7.
    EXPECT_EQ(grid->RectTrans()->sizeDelta(), (Vector2{0, 0}));
}

TEST_F(GridControlSizeTest, ConstantWidthSubtractsTheReferenceWidth) {
    GridControlSize* grid = MakeGrid(2);
    grid->numberOfItemInRow = 2;
    grid->isConstWidth = true;
    grid->widthOfContent = 1200;
    grid->marginAnchor = 0.1f;
    grid->ResetAllItems();
    EXPECT_FLOAT_EQ(grid->realWidth, 200);
    // The half item is divided by the reference width minus the content width: 0.1 + 50 / -200 =
    // -0.15. The size delta is the difference the other way round, 1200 - 1000 = 200.
    EXPECT_FLOAT_EQ(grid->anchorsLeft, 0.1f + 50.0f / (1000 - 1200));
    EXPECT_FLOAT_EQ(grid->RectTrans()->sizeDelta().x, 200);
}

TEST_F(GridControlSizeTest, HorizontalColumnsFillTopToBottomAndStackRightward) {
    GridControlSize* grid = MakeGrid(5);
    grid->isVertical = false;
    grid->numberOfItemInCol = 2;
    grid->heighOfContent = 0;
    grid->isAlignmentCenter = true;
    grid->ResetAllItems();

    const float top = 50 * 0.5f / 800;
    // Two items per column have one gap between them. Here top is 25 / 800 = 0.03125 and space is
    // 0.9375.
    const float space = 1 - 2 * top;
    EXPECT_FLOAT_EQ(grid->anchorsTop, top);
    EXPECT_FLOAT_EQ(grid->anchorsSpace, space);
    EXPECT_EQ(grid->lastCol, 2);
    // Anchors count upward from the bottom, so the distance from the top is subtracted from 1 and
    // the first child gets the larger y.
    EXPECT_FLOAT_EQ(children[0]->anchorMin().y, 1 - top);
    EXPECT_FLOAT_EQ(children[1]->anchorMin().y, 1 - (space + top));
    EXPECT_FLOAT_EQ(children[0]->anchorMin().x, 0);
    // The third child opens column 1: half an item, one pitch of 120 and the left margin make 173.
    EXPECT_FLOAT_EQ(children[2]->anchoredPosition().x, 50 + 120 + 3);
    EXPECT_FLOAT_EQ(children[4]->anchorMin().y, 0.5f);  // centred single child of the last column
    EXPECT_FLOAT_EQ(children[4]->anchoredPosition().x, 50 + 240 + 3);

    RectTransform* own = grid->RectTrans();
    EXPECT_EQ(own->pivot(), (Vector2{0, 0.5f}));
    EXPECT_EQ(own->anchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(own->anchorMax(), (Vector2{0, 1}));
    // Three columns without the trailing gap, plus the side margins: 360 - 20 + 7 = 347.
    EXPECT_FLOAT_EQ(own->sizeDelta().x, 120 * 3 - 20 + 3 + 4);
}

TEST_F(GridControlSizeTest, DegenerateSettingsStayFiniteAndWarn) {
    GridControlSize* grid = MakeGrid(3);
    grid->numberOfItemInRow = 0;
    grid->ResetAllItems();
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Warning, "items per line is taken as 1"));
    // Taking 0 as 1 puts each of the three children in its own row, so the last row index is 2.
    EXPECT_EQ(grid->lastRow, 2);

    grid->numberOfItemInRow = 3;
    grid->widthOfContent = 1000;  // equals the reference width: a zero divisor
    grid->ResetAllItems();
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Warning, "the reference size equals"));
    for (RectTransform* child : children) EXPECT_TRUE(std::isfinite(AnchorX(child)));
    // With a zero divisor the half-item inset counts as 0, so the three anchors spread over the
    // whole range: 0, 0.5 and 1.
    EXPECT_FLOAT_EQ(AnchorX(children[0]), 0);
    EXPECT_FLOAT_EQ(AnchorX(children[2]), 1);
}

}  // namespace
