/*
 * Presses, holds and releases HUD buttons through a UI harness and checks the resulting local
 * scale and number of clicks. The fixture builds a 200 x 200 button, counts its clicks through a
 * listener and steps one frame so that the button stores its rest scale before a test touches it.
 * A press then starts a routine that grows the scale over game time, and a release stops the
 * routine and puts the rest scale back. The last tests clone buttons and check what goes with the
 * copy.
 */
#include "qor/hud/button/button_base.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_harness.h"
#include "qor/hud/button/ripple_button.h"
#include "tests/engine/ui/ui_scene.h"

using namespace Engine;
using QOR::Common::ButtonBase;
using QOR::Common::RippleButton;

namespace {

class AnimatedButtonTest : public ::testing::Test {
protected:
    // The time scale is static state that outlives the test. One test sets it to zero, and a
    // failure part way through would leave it there and freeze the growth in later tests, so it is
    // reset here rather than in the test body.
    void TearDown() override { Time::SetTimeScale(1); }

    // Returns a button that is ready to press. The scale has to be set before the frame is
    // stepped, because the button reads its rest scale in that frame and later growth is measured
    // from it.
    template <class B>
    B* MakeButton(Vector3 restScale = Vector3::One()) {
        GameObject* canvas = UiScene::MakeCanvas();
        UI::Image* image = UiScene::MakeImage(canvas, "Button", {0, 0}, {200, 200});
        image->transform()->SetLocalScale(restScale);
        auto* button = image->gameObject()->template AddComponent<B>();
        button->onClick.AddListener([this] { ++clicks; });
        harness.StepFrame();  // the first frame takes the rest scale
        return button;
    }
    float ScaleX(const Behaviour* b) const { return b->transform()->localScale().x; }

    UiHarness harness;
    // Screen point that hits a button placed at canvas offset {0, 0}.
    Vector2 centre{960, 540};
    int clicks = 0;
};

TEST_F(AnimatedButtonTest, HoldGrowsLinearlyOverATenthOfASecondFromThePress) {
    ButtonBase* button = MakeButton<ButtonBase>({2, 2, 1});
    harness.Press(centre);
    // The first step is applied at the press itself: one 1/60 s frame of 0.1 s.
    EXPECT_NEAR(ScaleX(button), 2 + 2 * 0.05f / 6, 1e-4);
    // The growth runs from 2 to 2.1 in six frames. The press applied one step, so two more make
    // three of six, which is 2.05.
    harness.StepFrames(2);
    EXPECT_NEAR(ScaleX(button), 2 + 2 * 0.05f * 3 / 6, 1e-4);
    // Ten more frames go well past the six needed, so this also checks that the scale stops at its
    // target.
    harness.StepFrames(10);
    EXPECT_NEAR(ScaleX(button), 2.1f, 1e-4);
    // The factor applies to each axis from its own rest value: z rests at 1 and ends at 1.05,
    // while x goes from 2 to 2.1.
    EXPECT_NEAR(button->transform()->localScale().z, 1.05f, 1e-4);
    harness.Release();
    EXPECT_NEAR(ScaleX(button), 2, 1e-6);
    EXPECT_EQ(clicks, 1);
}

TEST_F(AnimatedButtonTest, AShortPressSnapsBackPartWayUp) {
    ButtonBase* button = MakeButton<ButtonBase>();
    harness.Press(centre);
    // Together with the step taken at the press this is two of six steps, about 1.0167.
    harness.StepFrame();
    const float partWay = ScaleX(button);
    EXPECT_GT(partWay, 1.0f);
    EXPECT_LT(partWay, 1.05f);
    harness.Release();
    // Exact equality holds because the stored scale is assigned back at the release, with no frame
    // stepped and no shrinking animation.
    EXPECT_EQ(ScaleX(button), 1.0f);
    harness.StepFrames(10);  // the stopped routine does not grow it again
    EXPECT_EQ(ScaleX(button), 1.0f);
}

TEST_F(AnimatedButtonTest, InvokeOnceFiresAgainOnlyAfterResetOrReenable) {
    ButtonBase* button = MakeButton<ButtonBase>();
    button->invokeOnce = true;
    harness.Tap(centre);
    harness.Tap(centre);
    EXPECT_EQ(clicks, 1);
    button->ResetInvokeState();
    harness.Tap(centre);
    EXPECT_EQ(clicks, 2);
    // Going inactive and active again re-arms the button just as ResetInvokeState does.
    button->gameObject()->SetActive(false);
    button->gameObject()->SetActive(true);
    harness.Tap(centre);
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(button->invoked);
}

TEST_F(AnimatedButtonTest, NotInteractableNeitherGrowsNorClicksAndReleaseStillStops) {
    ButtonBase* button = MakeButton<ButtonBase>();
    harness.Press(centre);
    harness.StepFrame();
    // Interaction is switched off in the middle of a press, while the scale stands part way up.
    button->interactable = false;
    const float held = ScaleX(button);
    harness.Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ScaleX(button), held);  // not restored while not interactable
    harness.StepFrames(10);
    EXPECT_EQ(ScaleX(button), held);  // but the routine was stopped

    // The scale was left part grown, so it is set back by hand. Otherwise the check for no growth
    // below would start from the wrong value.
    button->transform()->SetLocalScale(Vector3::One());
    harness.Press(centre);
    harness.StepFrames(5);
    EXPECT_EQ(ScaleX(button), 1.0f);
    harness.Release();
    EXPECT_EQ(clicks, 0);
}

TEST_F(AnimatedButtonTest, WithoutClickScaleTheButtonOnlyClicks) {
    ButtonBase* button = MakeButton<ButtonBase>();
    button->isClickScale = false;
    // The stored rest scale is 1 by now, so a release that restored it would show as a drop from 3
    // to 1.
    button->transform()->SetLocalScale({3, 3, 3});
    harness.Press(centre);
    harness.StepFrames(10);
    EXPECT_EQ(ScaleX(button), 3.0f);
    harness.Release();
    EXPECT_EQ(ScaleX(button), 3.0f);
    EXPECT_EQ(clicks, 1);
}

// Builds the button by hand because MakeButton steps a frame before a test can clear isClickScale.
TEST_F(AnimatedButtonTest, RestScaleIsTakenOnTheFirstFrameOnlyWithClickScale) {
    GameObject* canvas = UiScene::MakeCanvas();
    UI::Image* image = UiScene::MakeImage(canvas, "Button", {0, 0}, {200, 200});
    image->transform()->SetLocalScale({2, 2, 2});
    auto* button = image->gameObject()->AddComponent<ButtonBase>();
    button->isClickScale = false;
    harness.StepFrame();
    EXPECT_EQ(button->baseScale, Vector3::One());
    // Switched on later, the growth starts from the stored rest scale.
    button->isClickScale = true;
    // The object stands at scale 2, yet the stored rest scale is 1, so the hold ends at 1.05 and
    // not at 2.1.
    harness.Press(centre);
    harness.StepFrames(10);
    EXPECT_NEAR(ScaleX(button), 1.05f, 1e-5);
    harness.Release();
    EXPECT_EQ(ScaleX(button), 1.0f);
}

TEST_F(AnimatedButtonTest, GrowthFollowsGameTimeSoItHoldsStillAtTimeScaleZero) {
    ButtonBase* button = MakeButton<ButtonBase>();
    Time::SetTimeScale(0);
    harness.Press(centre);
    harness.StepFrames(20);
    EXPECT_EQ(ScaleX(button), 1.0f);
    Time::SetTimeScale(1);
    // The routine stayed alive while time stood still, so it carries on without a new press and
    // finishes within ten frames.
    harness.StepFrames(10);
    EXPECT_NEAR(ScaleX(button), 1.05f, 1e-5);
    harness.Release();
}

TEST_F(AnimatedButtonTest, RippleButtonGrowsToOnePointTwoAndRestoresOnRelease) {
    RippleButton* button = MakeButton<RippleButton>({0.5f, 0.5f, 1});
    EXPECT_FLOAT_EQ(button->activeScale, 1.2f);
    harness.Press(centre);
    harness.StepFrames(10);
    // The target is the rest scale times activeScale: 0.5 * 1.2 = 0.6.
    EXPECT_NEAR(ScaleX(button), 0.6f, 1e-5);
    harness.Release();
    EXPECT_NEAR(ScaleX(button), 0.5f, 1e-6);
    EXPECT_EQ(clicks, 1);
}

TEST_F(AnimatedButtonTest, ClonedButtonKeepsItsSettings) {
    ButtonBase* button = MakeButton<ButtonBase>();
    // Both settings are moved off their starting values, so a copy built with defaults would fail
    // the checks.
    button->activeScale = 1.5f;
    button->invokeOnce = true;
    GameObject* copy = Instantiate(*button->gameObject(), button->gameObject()->Parent());
    auto* cloned = copy->GetComponent<ButtonBase>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_FLOAT_EQ(cloned->activeScale, 1.5f);
    EXPECT_TRUE(cloned->invokeOnce);
}

}  // namespace

namespace {

// Counts its own clicks by name; wired to the button below it as scene data.
class ClickCounter : public Cloneable<ClickCounter> {
public:
    void Count() { ++count; }
    int count = 0;
};

// A persistent listener names a component and a method, so cloning can point it at the counter on
// the copy. The lambda is added at run time and is not carried over.
TEST_F(AnimatedButtonTest, ACloneClicksIntoItsOwnCopyOnly) {
    GameObject* canvas = UiScene::MakeCanvas();
    GameObject* original = UiScene::MakeImage(canvas, "Card", {0, 0}, {200, 200})->gameObject();
    auto* counter = original->AddComponent<ClickCounter>();
    auto* button = original->AddComponent<RippleButton>();
    button->onClick.AddPersistentListener(counter, &ClickCounter::Count);
    button->onClick.AddListener([this] { ++clicks; });
    GameObject* copy = Instantiate(*original, canvas);
    // The cards are 200 high, so a shift of 300 keeps them from overlapping and the tap can reach
    // just the copy.
    copy->transform()->SetLocalPosition({0, 300, 0});
    harness.StepFrame();
    harness.Tap(centre + Vector2{0, 300});
    EXPECT_EQ(copy->GetComponent<ClickCounter>()->count, 1);
    EXPECT_EQ(counter->count, 0);
    EXPECT_EQ(clicks, 0) << "run-time listeners stay with the original";
}

}  // namespace
