/*
 * Checks that AlphaHit makes raycasts pass through the transparent pixels of an image, and that an
 * object without an image gets a warning.
 */
#include "qor/common/alpha_hit.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_harness.h"
#include "tests/engine/ui/ui_scene.h"

using namespace Engine;
using QOR::Common::AlphaHit;

namespace {

TEST(AlphaHitTest, TransparentPixelsLetThePointerThrough) {
    UiHarness harness;
    GameObject* canvas = UiScene::MakeCanvas();
    UiScene::MakeImage(canvas, "Back", {0, 0}, {400, 400});
    UI::Image* piece = UiScene::MakeImage(canvas, "Piece", {0, 0}, {200, 200});
    piece->SetSprite(UiScene::HalfOpaqueSprite());
    piece->gameObject()->AddComponent<AlphaHit>();
    EXPECT_FLOAT_EQ(piece->alphaHitTestMinimumThreshold(), 0.1f);
    harness.StepFrame();
    const Vector2 centre{960, 540};
    // Piece is 200 wide, so points 50 to either side of its centre are both inside its rectangle.
    // Just the sprite's alpha tells them apart: the left one falls through to Back.
    EXPECT_EQ(EventSystem::Raycast(centre + Vector2{50, 0})->Name(), "Piece");
    EXPECT_EQ(EventSystem::Raycast(centre + Vector2{-50, 0})->Name(), "Back");
}

TEST(AlphaHitTest, WithoutAnImageItOnlyWarns) {
    UiHarness harness;
    GameObject::Create("Plain")->AddComponent<AlphaHit>();
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Warning, "AlphaHit: Plain has no image"));
}

}  // namespace
