/*
 * Checks how rectangle transforms turn anchors, pivot, size delta and anchored position into a
 * place in the world, by building small trees and comparing the results with numbers worked out by
 * hand. A table covers plain placement; the other tests cover a parent that changes size, parent
 * scale and rotation, reparenting and cloning. Each test makes its harness before it creates game
 * objects.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"

namespace Engine {
namespace {

struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expectedWorld;  // inside a 400x200 parent centred on the origin
};

// Takes corner 0 as the minimum corner and corner 2 as the maximum, so the result only holds for a
// rectangle that is not rotated.
Rect WorldRect(const RectTransform& rect) {
    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

// The parent spans x -200..200 and y -100..100. For "top-right" the anchor is (200, 100), the
// offset puts the pivot at (195, 95), and the 50x50 box hangs down and left from there, to (145,
// 45). For "stretched" the size delta is added to the anchored span: 400 - 20 = 380 by 200 - 20 =
// 180.
TEST(RectTransform, AnchorsPivotsAndSizesPlaceTheRectangle) {
    Harness harness;
    GameObject* parent = GameObject::Create("Parent");
    parent->AddComponent<RectTransform>()->SetSizeDelta({400, 200});
    const LayoutCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {-50, -25, 100, 50}},
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {-190, -80, 100, 50}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {-190, -90, 380, 180}},
        {"top-right", {1, 1}, {1, 1}, {1, 1}, {50, 50}, {-5, -5}, {145, 45, 50, 50}},
        {"wide strip", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 40}, {0, 10}, {-200, 10, 400, 40}},
        {"pivot off centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {100, 50},
         {30, 0},
         {30, -50, 100, 50}},
    };
    for (const LayoutCase& c : cases) {
        GameObject* child = GameObject::Create(c.name, parent);
        auto* rect = child->AddComponent<RectTransform>();
        rect->SetAnchors(c.anchorMin, c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.sizeDelta);
        rect->SetAnchoredPosition(c.anchoredPosition);
        const Rect world = WorldRect(*rect);
        EXPECT_NEAR(world.x, c.expectedWorld.x, 1e-3) << c.name;
        EXPECT_NEAR(world.y, c.expectedWorld.y, 1e-3) << c.name;
        EXPECT_NEAR(world.width, c.expectedWorld.width, 1e-3) << c.name;
        EXPECT_NEAR(world.height, c.expectedWorld.height, 1e-3) << c.name;
    }
}

TEST(RectTransform, StretchedChildFollowsItsParentsSize) {
    Harness harness;
    GameObject* parent = GameObject::Create("Parent");
    auto* parentRect = parent->AddComponent<RectTransform>();
    parentRect->SetSizeDelta({400, 200});
    auto* child = GameObject::Create("Child", parent)->AddComponent<RectTransform>();
    child->SetAnchors({0, 0}, {1, 1});
    child->SetSizeDelta({-10, 0});
    // Nothing touches the child after this, so its size has to follow from the parent's: 800 - 10
    // = 790 by 100 + 0 = 100.
    parentRect->SetSizeDelta({800, 100});
    EXPECT_EQ(child->Size(), Vector2(790, 100));
    // Axis 0 is the width; the height must stay as it was.
    child->SetSizeWithCurrentAnchors(0, 500);
    EXPECT_EQ(child->Size(), Vector2(500, 100));
}

TEST(RectTransform, ParentScaleAndRotationCarryToTheWorld) {
    Harness harness;
    GameObject* parent = GameObject::Create("Parent");
    auto* parentRect = parent->AddComponent<RectTransform>();
    parentRect->SetLocalPosition({100, 100, 0});
    parentRect->SetLocalScale({2, 2, 1});
    parentRect->SetLocalEulerAngles({0, 0, 90});
    auto* child = GameObject::Create("Child", parent)->AddComponent<RectTransform>();
    // Scale applies first, then rotation, then position: (10, 0) becomes (20, 0), the quarter turn
    // makes it (0, 20), and the parent's position brings it to (100, 120).
    child->SetAnchoredPosition({10, 0});
    const Vector3 world = child->position();
    EXPECT_NEAR(world.x, 100, 1e-3);
    EXPECT_NEAR(world.y, 120, 1e-3);
}

TEST(RectTransform, SetParentKeepsOrKeepsNotTheWorldPosition) {
    Harness harness;
    GameObject* a = GameObject::Create("A");
    a->AddComponent<RectTransform>()->SetLocalPosition({100, 0, 0});
    GameObject* b = GameObject::Create("B");
    auto* bRect = b->AddComponent<RectTransform>();
    bRect->SetLocalPosition({-50, 30, 0});
    bRect->SetLocalScale({2, 2, 1});
    GameObject* item = GameObject::Create("Item", a);
    auto* rect = item->AddComponent<RectTransform>();
    rect->SetAnchoredPosition({10, 10});
    const Vector3 before = rect->position();

    // The item stands at x 100 + 10 = 110. To stay there under B, at -50 with scale 2, its local x
    // has to become (110 + 50) / 2 = 80.
    item->SetParent(b, true);
    EXPECT_NEAR(rect->position().x, before.x, 1e-3);
    EXPECT_NEAR(rect->position().y, before.y, 1e-3);

    item->SetParent(a, false);
    const Vector2 kept = rect->anchoredPosition();
    // With false the anchored position stays and the world position follows from the new parent.
    item->SetParent(b, false);
    EXPECT_EQ(rect->anchoredPosition(), kept);
    EXPECT_NEAR(rect->position().x, -50 + kept.x * 2, 1e-3);
}

TEST(RectTransform, CloneCarriesTheRectangleFields) {
    Harness harness;
    GameObject* original = GameObject::Create("Original");
    auto* rect = original->AddComponent<RectTransform>();
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({33, 44});
    GameObject* copy = Instantiate(*original);
    // The copy's own transform must be a RectTransform, not a plain one. The values set above are
    // off centre, so a copy left at centred values would fail.
    auto* copied = dynamic_cast<RectTransform*>(copy->transform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->anchorMin(), Vector2(0, 1));
    EXPECT_EQ(copied->pivot(), Vector2(0, 1));
    EXPECT_EQ(copied->sizeDelta(), Vector2(33, 44));
}

}  // namespace
}  // namespace Engine
