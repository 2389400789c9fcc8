/*
 * Checks how KeepRatio sizes its rectangle from a sample rectangle and the content's
 * width-to-height ratio. Make builds a canvas, a sample of the given size and a 10 x 10 child
 * carrying the component; the tests then trigger the sizing with Resize() or by stepping the first
 * frame, and read the rectangle back.
 */
#include "qor/common/keep_ratio.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_harness.h"
#include "tests/engine/ui/ui_scene.h"

using namespace Engine;
using QOR::Common::KeepRatio;

namespace {

class KeepRatioTest : public ::testing::Test {
protected:
    KeepRatio* Make(Vector2 sampleSize, KeepRatio::Mode mode, Vector2 content) {
        GameObject* canvas = UiScene::MakeCanvas();
        GameObject* sample = UiScene::MakeRect(canvas, "Sample", {0, 0}, sampleSize);
        GameObject* own = UiScene::MakeRect(sample, "Banner", {0, 0}, {10, 10});
        auto* rect = RectTransform::Of(own);
        // Starts with stretched anchors, so the centred anchors checked after Resize() can only
        // come from it.
        rect->SetAnchors({0, 0}, {1, 1});
        auto* keep = own->AddComponent<KeepRatio>();
        keep->SetSampleRect(RectTransform::Of(sample));
        keep->SetMode1(mode);
        keep->SetSize(content);
        return keep;
    }

    UiHarness harness;
};

TEST_F(KeepRatioTest, EachModeSizesFromTheSample) {
    // With content 400 x 100, a ratio of 4, covering the sample takes its height 200 and a width
    // of 200 * 4 = 800; fitting inside takes the width 400 and a height of 400 / 4 = 100.
    struct Case {
        KeepRatio::Mode mode;
        Vector2 content;
        Vector2 expected;
    };
    // Sample 400 x 200 (2:1).
    const Case cases[] = {
        {KeepRatio::Mode::FullWidth, {100, 100}, {400, 400}},
        {KeepRatio::Mode::FullHeight, {100, 100}, {200, 200}},
        {KeepRatio::Mode::FullSample, {100, 100}, {400, 400}},  // taller: covers by width
        {KeepRatio::Mode::FullSample, {400, 100}, {800, 200}},  // wider: covers by height
        {KeepRatio::Mode::FullObject, {100, 100}, {200, 200}},  // fits by height
        {KeepRatio::Mode::FullObject, {400, 100}, {400, 100}},  // fits by width
        {KeepRatio::Mode::FullObject, {2, 1}, {200 * 2, 200}},  // same ratio: by height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        KeepRatio* keep = Make({400, 200}, c.mode, c.content);
        keep->Resize();
        RectTransform* rect = keep->RectTrans();
        EXPECT_EQ(rect->anchorMin(), (Vector2{0.5f, 0.5f}));
        EXPECT_EQ(rect->anchorMax(), (Vector2{0.5f, 0.5f}));
        // With both anchors in one point the size no longer depends on the parent, so it can be
        // compared with plain numbers.
        EXPECT_NEAR(rect->Size().x, c.expected.x, 1e-3);
        EXPECT_NEAR(rect->Size().y, c.expected.y, 1e-3);
    }
}

TEST_F(KeepRatioTest, FirstFrameResizesOnlyWithPlayAwake) {
    KeepRatio* awake = Make({300, 300}, KeepRatio::Mode::FullWidth, {3, 1});
    awake->SetPlayAwake(true);
    KeepRatio* idle = Make({300, 300}, KeepRatio::Mode::FullWidth, {3, 1});
    harness.StepFrame();
    // 300 wide at 3:1 gives a height of 100; the idle one keeps the size from Make.
    EXPECT_EQ(awake->RectTrans()->sizeDelta(), (Vector2{300, 100}));
    EXPECT_EQ(idle->RectTrans()->sizeDelta(), (Vector2{10, 10}));
}

TEST_F(KeepRatioTest, UnusableInputLeavesTheRectangleAlone) {
    KeepRatio* keep = Make({300, 300}, KeepRatio::Mode::FullSample, {0, 50});
    keep->Resize();
    EXPECT_EQ(keep->RectTrans()->sizeDelta(), (Vector2{10, 10}));
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Warning, "is not positive"));
    // A valid size again, so that the second warning can only come from the missing sample.
    keep->SetSize({50, 50});
    keep->SetSampleRect(nullptr);
    keep->Resize();
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Warning, "has no sample rectangle"));

    KeepRatio* flat = Make({0, 0}, KeepRatio::Mode::FullObject, {16, 9});
    flat->Resize();  // a zero-sized sample gives a zero size, never a division by zero
    EXPECT_EQ(flat->RectTrans()->sizeDelta(), (Vector2{0, 0}));
}

}  // namespace
