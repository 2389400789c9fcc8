/*
 * Checks a scaled, axis-aligned rectangle taken from a RectTransform: how it is computed, which
 * points lie inside it and how a point is clamped to it.
 */
#include "qor/action_lib/rect_detection.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/ui/rect_transform.h"

using namespace Engine;
using QOR::ActionLib::RectDetection;

namespace {

RectTransform* MakeRect(Vector3 position, Vector2 size) {
    auto* rect = GameObject::Create("Rect")->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetPosition(position);
    return rect;
}

TEST(RectDetectionTest, RectangleIsCentredOnTheWorldPositionAndScaled) {
    Harness harness;
    RectDetection detection(MakeRect({10, 20, 0}, {4, 2}), 0.5f);
    // Half of 4x2 is 2x1; centred on (10, 20), its minimum corner is (10 - 1, 20 - 0.5) = (9,
    // 19.5).
    EXPECT_EQ(detection.rect(), (Rect{9, 19.5f, 2, 1}));
    detection.ChangeRect(MakeRect({0, 0, 0}, {8, 8}));
    // The 0.5 given to the constructor still applies to the new rectangle: 8x8 becomes 4x4.
    EXPECT_EQ(detection.rect(), (Rect{-2, -2, 4, 4}));
}

TEST(RectDetectionTest, InsideIncludesTheMinimumEdgesOnly) {
    Harness harness;
    RectDetection detection(MakeRect({0, 0, 0}, {2, 2}), 1);
    // The range is -1 <= x < 1, and the same for y; the first case shows that z is ignored.
    const std::pair<Vector3, bool> cases[] = {
        {{0, 0, 5}, true},  {{-1, -1, 0}, true},       {{1, 0, 0}, false},
        {{0, 1, 0}, false}, {{0.99f, 0.99f, 0}, true}, {{-1.01f, 0, 0}, false},
    };
    for (const auto& [point, inside] : cases) {
        EXPECT_EQ(detection.CheckIn(point), inside) << point.x << "," << point.y;
    }
    // Just the position of the other rectangle counts, not its size or overlap.
    EXPECT_TRUE(detection.CheckIn(MakeRect({0.5f, -0.5f, 0}, {100, 100})));
    EXPECT_FALSE(detection.CheckIn(MakeRect({3, 0, 0}, {1, 1})));
    // The cast selects the RectTransform overload; null counts as outside.
    EXPECT_FALSE(detection.CheckIn(static_cast<const RectTransform*>(nullptr)));
}

TEST(RectDetectionTest, NearPosClampsIntoTheRectangleAndKeepsZ) {
    Harness harness;
    RectDetection detection(MakeRect({0, 0, 0}, {2, 4}), 1);
    // The range is x -1..1 and y -2..2, so 5 becomes 1 and -9 becomes -2. Clamping can land on a
    // maximum edge, which CheckIn treats as outside.
    EXPECT_EQ(detection.NearPos({5, -9, 3}), (Vector3{1, -2, 3}));
    EXPECT_EQ(detection.NearPos({0.5f, 0.5f, 0}), (Vector3{0.5f, 0.5f, 0}));
    EXPECT_EQ(detection.NearPos({-3, 7, -1}), (Vector3{-1, 2, -1}));
}

}  // namespace
