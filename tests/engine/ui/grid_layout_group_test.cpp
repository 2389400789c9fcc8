/*
 * Checks where the grid layout puts its children and how it sizes itself to them. One test lets a
 * stepped frame run the layout and compares cell centres on screen; the other calls ApplyLayout
 * directly and reads sizes and anchored positions.
 */
#include "engine/ui/grid_layout_group.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_harness.h"
#include "tests/engine/ui/ui_scene.h"

namespace Engine {
namespace {

// Maps the middle of the rect, not the transform's position, so the result doesn't depend on the
// pivot.
Vector2 CentreOf(GameObject* go) {
    auto* rect = go->GetComponent<RectTransform>();
    return rect->localToWorldMatrix().Apply(rect->rect().center());
}

TEST(GridLayoutGroup, FillsRowsFromTheTopLeftInsideThePadding) {
    UiHarness harness;
    GameObject* canvas = UiScene::MakeCanvas();
    GameObject* grid = UiScene::MakeRect(canvas, "Grid", {0, 0}, {330, 400});
    auto* layout = grid->AddComponent<UI::GridLayoutGroup>();
    // Padding leaves 325 of the 330 width. Three cells and two gaps take 320, while a fourth would
    // need 430, so cell 3 starts the second row.
    layout->SetCellSize({100, 100});
    layout->SetSpacing({10, 20});
    layout->SetPadding({5, 0, 5, 0});
    for (int i = 0; i < 5; ++i)
        UiScene::MakeRect(grid, "Cell" + std::to_string(i), {999, 999}, {1, 1});
    UiScene::MakeRect(grid, "Hidden", {0, 0}, {1, 1})->SetActive(false);
    harness.StepFrame();
    // Grid's top-left corner on screen: (960 - 165, 540 + 200).
    const Vector2 topLeft{795, 740};
    struct Expect {
        int index;
        Vector2 centre;
    };
    // Offsets run right and down from the top left corner. Cell 4 is in column 1, row 1: 5 + 110 +
    // 50 = 165 across and 5 + 120 + 50 = 175 down.
    const Expect cases[] = {{0, {5 + 50, -(5 + 50)}},
                            {2, {5 + 220 + 50, -(5 + 50)}},
                            {3, {5 + 50, -(5 + 120 + 50)}},
                            {4, {5 + 110 + 50, -(5 + 120 + 50)}}};
    for (const Expect& e : cases) {
        GameObject* cell = grid->GetChild(e.index);
        EXPECT_NEAR(CentreOf(cell).x, topLeft.x + e.centre.x, 1e-3) << e.index;
        EXPECT_NEAR(CentreOf(cell).y, topLeft.y + e.centre.y, 1e-3) << e.index;
        EXPECT_EQ(cell->GetComponent<RectTransform>()->Size(), Vector2(100, 100));
    }
}

TEST(GridLayoutGroup, FixedColumnsAndFittedContent) {
    UiHarness harness;
    GameObject* canvas = UiScene::MakeCanvas();
    GameObject* grid = UiScene::MakeRect(canvas, "Grid", {0, 0}, {10, 10});
    auto* layout = grid->AddComponent<UI::GridLayoutGroup>();
    layout->SetCellSize({50, 40});
    layout->SetSpacing({10, 10});
    layout->SetConstraint(UI::GridConstraint::FixedColumnCount, 2);
    // Five cells in two columns need three rows, so the grid grows to 2*50 + 10 = 110 by 3*40 +
    // 2*10 = 140.
    layout->SetFitContent(true);
    for (int i = 0; i < 5; ++i) UiScene::MakeRect(grid, "Cell" + std::to_string(i), {}, {1, 1});
    layout->ApplyLayout();
    EXPECT_EQ(grid->GetComponent<RectTransform>()->Size(), Vector2(110, 140));
    EXPECT_EQ(grid->GetChild(3)->GetComponent<RectTransform>()->anchoredPosition(),
              Vector2(60 + 25, -(50 + 20)));
}

}  // namespace
}  // namespace Engine
