/*
 * Checks how canvases scale, place and stack UI elements, and that the safe area can be set. Each
 * test builds its harness first and then a small scene, steps a frame where layout has to run, and
 * reads the results back through the components. The order tests step no frame, because the draw
 * order is read straight from the canvases that exist. Screen positions have y pointing up from
 * the bottom-left corner.
 */
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/screen.h"
#include "engine/ui/camera.h"
#include "engine/ui/ui_harness.h"
#include "tests/engine/ui/ui_scene.h"

namespace Engine {
namespace {

struct ScalerCase {
    int width, height;
    float match;
    float expectedScale;
};

TEST(CanvasScaler, ScalesTheReferenceToTheScreen) {
    // The expected scales follow from a 1920x1080 reference. Match 0 takes the width ratio alone,
    // 1280 / 1920 = 2/3, and match 1 the height ratio alone, 1080 / 1080 = 1. At 0.5 the two blend
    // as a geometric mean: 2400x1080 gives sqrt(1.25 * 1) = 1.118, which the 1e-4 tolerance tells
    // apart from the plain average 1.125.
    const ScalerCase cases[] = {
        {1920, 1080, 0, 1},       {960, 540, 0, 0.5f}, {3840, 2160, 1, 2},
        {1280, 1080, 0, 2 / 3.f}, {1280, 1080, 1, 1},  {2400, 1080, 0.5f, std::sqrt(1.25f)},
        {1080, 1920, 0, 0.5625f},
    };
    for (const ScalerCase& c : cases) {
        UiHarness harness(1, c.width, c.height);
        GameObject* root = UiScene::MakeCanvas();
        root->GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(c.match);
        auto* corner = UiScene::MakeRect(root, "Corner", {0, 0}, {100, 100});
        auto* rect = corner->GetComponent<RectTransform>();
        rect->SetAnchors({1, 1}, {1, 1});
        rect->SetPivot({1, 1});
        harness.StepFrame();
        auto* canvas = root->GetComponent<Canvas>();
        EXPECT_NEAR(canvas->scaleFactor(), c.expectedScale, 1e-4) << c.width << "x" << c.height;
        // An element pinned to the top-right corner touches the screen's corner.
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        EXPECT_NEAR(corners[2].x, c.width, 1e-2);
        EXPECT_NEAR(corners[2].y, c.height, 1e-2);
        EXPECT_NEAR(corners[2].x - corners[0].x, 100 * c.expectedScale, 1e-2);
    }
}

TEST(Canvas, CameraCanvasPlacesElementsInTheCamerasWorld) {
    UiHarness harness(1, 1920, 1080);
    GameObject* eye = GameObject::Create("Main Camera");
    auto* camera = eye->AddComponent<Camera>();
    camera->SetOrthographicSize(5.4f);  // 100 pixels per unit at 1080
    eye->transform()->SetPosition({3, 1, -10});
    GameObject* root = UiScene::MakeCanvas();
    root->GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    GameObject* item = UiScene::MakeRect(root, "Item", {200, 100}, {10, 10});
    harness.StepFrame();
    // 200 canvas pixels at 100 pixels a unit are 2 world units, counted from the camera's own (3,
    // 1), so the item stands at (5, 2).
    const Vector3 world = item->transform()->position();
    EXPECT_NEAR(world.x, 3 + 2, 1e-3);
    EXPECT_NEAR(world.y, 1 + 1, 1e-3);
    const Vector3 screen = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.x, 960 + 200, 1e-2);
    EXPECT_NEAR(screen.y, 540 + 100, 1e-2);
    // The third value is the distance ahead of the camera: from z -10, 10 units forward lands on z
    // 0.
    const Vector3 back = camera->ScreenToWorldPoint({screen.x, screen.y, 10});
    EXPECT_NEAR(back.x, world.x, 1e-3);
    EXPECT_NEAR(back.z, 0, 1e-3);
}

TEST(Canvas, DrawOrderFollowsSortOrderThenCreation) {
    UiHarness harness;
    // The highest order is created first, so creation order alone would give the wrong result.
    GameObject* top = UiScene::MakeCanvas("Top", 5);
    GameObject* bottom = UiScene::MakeCanvas("Bottom", 0);
    GameObject* alsoBottom = UiScene::MakeCanvas("AlsoBottom", 0);
    const auto order = Canvas::AllInDrawOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->gameObject(), bottom);
    EXPECT_EQ(order[1]->gameObject(), alsoBottom);
    EXPECT_EQ(order[2]->gameObject(), top);
}

// A camera canvas (the game's, or a panel's own canvas in it) given a higher order draws over an
// overlay (an ad); at equal orders the camera canvas stays below.
TEST(Canvas, SortOrderDecidesWhateverTheRenderMode) {
    UiHarness harness;
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    GameObject* game = UiScene::MakeCanvas("Game", 0);
    game->GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    GameObject* ad = UiScene::MakeCanvas("Ad", 30000);
    GameObject* question = UiScene::MakeRect(game, "Question", {0, 0}, {100, 100});
    auto* own = question->AddComponent<Canvas>();
    own->SetOverrideSorting(true);
    own->SetSortingOrder(32000);
    // Created after the ad at the same order, so this canvas sorts below it by render mode, before
    // creation order is considered.
    GameObject* sameOrder = UiScene::MakeCanvas("SameOrder", 30000);
    sameOrder->GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    std::vector<GameObject*> order;
    for (const Canvas* canvas : Canvas::AllInDrawOrder()) order.push_back(canvas->gameObject());
    EXPECT_EQ(order, (std::vector<GameObject*>{game, sameOrder, ad, question}));
}

TEST(Screen, SafeAreaInsetsAreSettable) {
    UiHarness harness(1, 2400, 1080);
    Screen::SetSafeArea({80, 0, 2400 - 160, 1080 - 40});
    const Rect area = Screen::safeArea();
    EXPECT_EQ(area, Rect(80, 0, 2240, 1040));
}

}  // namespace
}  // namespace Engine
