/*
 * Checks the tween factory that is loaded from a data asset: how long its tweens last, what they
 * set at once, where they land and which clock they follow. The fixture loads the shipped asset
 * afresh for each of its tests and steps frames of 1/60 s, so durations turn into exact frame
 * counts. Velocity variants work out their duration from distance and speed, while time variants
 * take it directly. Overloads with a start value write it before any frame runs. The setup test
 * stands apart from the fixture because it needs its own resource folder.
 */
#include "qor/common/dotween_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/animation_curve.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"

using namespace Engine;
using QOR::Common::DOTweenManager;

namespace {

// The shipped asset folder: from the environment when ctest passes it, else from this file.
std::filesystem::path SourceResources() {
    // A variable that is set but empty counts as absent. The fallback climbs three folders from
    // this file's own, and if the compiler was given a relative path it resolves only from the
    // matching working folder.
    if (const char* root = std::getenv("SP_TEST_SOURCE_DIR"); root && *root) {
        return std::filesystem::path(root) / "qor/common/resources";
    }
    return std::filesystem::path(__FILE__).parent_path() / "../../../qor/common/resources";
}

// The harness is a member, so it outlives TearDown, and tweens can be killed while their targets
// still exist.
class DOTweenManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tweens::Install();
        Resources::SetRoot(SourceResources());
        // Drops an instance left by an earlier test, so that the next line loads from the root
        // just set.
        DOTweenManager::Unload();
        manager = DOTweenManager::Instance();
        ASSERT_NE(manager, nullptr);
        go = GameObject::Create("Thing");
        rect = go->AddComponent<RectTransform>();
    }
    void TearDown() override {
        Tweens::KillAll();
        Time::SetTimeScale(1);
        DOTweenManager::Unload();
    }
    // 1/60 s frames: 30 frames are exactly half a second.
    void Seconds(double s) { harness.StepFrames(static_cast<int>(s * 60 + 0.5)); }

    UiHarness harness;
    DOTweenManager* manager = nullptr;
    GameObject* go = nullptr;
    RectTransform* rect = nullptr;
};

TEST(DOTweenManagerSetupTest, AMissingOrBrokenAssetLogsOnEveryAccess) {
    UiHarness harness;
    // Per process: other build folders may run this test at the same time.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("qor_dotween_missing_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Resources::SetRoot(folder);
    DOTweenManager::Unload();
    // A failed load must not go quiet after the first time: two accesses give two messages.
    EXPECT_EQ(DOTweenManager::Instance(), nullptr);
    EXPECT_EQ(DOTweenManager::Instance(), nullptr);
    EXPECT_EQ(harness.Log().Count("create the data asset \"Dotween manager\""), 2u);

    // The array is cut short, so the file exists but is not valid JSON. This access fails like the
    // two before it and brings the count of messages to three.
    std::ofstream(folder / "Dotween manager.json") << "[1, 2";
    EXPECT_EQ(DOTweenManager::Instance(), nullptr);
    EXPECT_EQ(harness.Log().Count("Missing Dotween manager"), 3u);

    Resources::SetRoot(folder);  // drops the cached failure
    // An empty object is enough to load: no field is required.
    std::ofstream(folder / "Dotween manager.json") << "{}";
    DOTweenManager* loaded = DOTweenManager::Instance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(DOTweenManager::Instance(), loaded);
    EXPECT_GE(Tweens::Capacity(), 550);
    Resources::ClearCache();  // the instance is our own copy and outlives the cache
    EXPECT_EQ(DOTweenManager::Instance(), loaded);
    DOTweenManager::Unload();
    std::filesystem::remove_all(folder);
}

TEST_F(DOTweenManagerTest, SpeedVariantsTakeDistanceOverSpeed) {
    auto* image = go->AddComponent<UI::Image>();
    image->SetType(UI::ImageType::Filled);
    auto* camera = go->AddComponent<Camera>();
    camera->SetOrthographicSize(5);
    // A parent away from the origin makes local and world positions differ, so a mix-up of the two
    // would change the durations below.
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({100, 0, 0});
    Transform* child = GameObject::Create("Child", parent)->transform();

    struct Case {
        const char* what;
        Tween tween;
        float duration;
    };
    // Each duration is distance over speed. The anchor moves by (3,4), a distance of 5, which at
    // 10 takes 0.5 s. The local move covers (6,8), or 10, at 5 and takes 2 s. The jump is measured
    // from the child's world position (100,0) to (6,8) although its local flag is true: 94 across
    // and 8 up. The camera goes from 5 to 8 at 2, so 1.5 s. The float runs from 3 down to -1,
    // which shows that distance is taken without sign. No distance, or no text, gives 0.
    const Case cases[] = {
        {"scale 2 to 1 at 2", manager->TweenScaleVelocity(rect, 2, 1, 2, false), 0.5f},
        {"fill 1 to 0.25 at 1.5", manager->TweenFillImageVelocity(image, 1, 0.25f, 1.5f, false),
         0.5f},
        {"anchor (3,4) away at 10",
         manager->TweenMoveAnchorVelocity(rect, {0, 0}, {3, 4}, 10, false), 0.5f},
        {"anchor y only", manager->TweenMoveAnchorVelocityY(rect, 2, 10, 4, false), 2},
        {"local move", manager->TweenMoveVelocity(child, {6, 8, 0}, 5, true, false), 2},
        {"world move", manager->TweenMoveVelocity(child, {100, 8, 0}, 4, false, false), 2},
        {"jump uses world distance",
         manager->TweenJumpVelocity(child, {6, 8, 0}, 1, 1, 10, true, false),
         static_cast<float>(std::sqrt(94.0 * 94.0 + 64.0)) / 10},
        {"camera", manager->TweenOrthoCameraSizeVelocity(camera, 8, 2, false), 1.5f},
        {"float", manager->TweenFloatVelocity(3, -1, 8, nullptr), 0.5f},
        {"already there", manager->TweenMoveVelocityX(parent->transform(), 100, 5, false, false),
         0},
        {"empty text", manager->TweenRunTextVelocity(go->AddComponent<UI::Text>(), "", 0.2f, false),
         0},
    };
    for (const Case& c : cases) {
        // No frame has run since the tweens were made, so even the zero-length ones must still be
        // active.
        EXPECT_TRUE(c.tween.IsActive()) << c.what;
        EXPECT_NEAR(c.tween.Duration(), c.duration, 1e-4) << c.what;
    }
}

TEST_F(DOTweenManagerTest, ScaleVelocityRunsForHalfASecondAndLands) {
    manager->TweenScaleVelocity(rect, 2, 1, 2, false);
    EXPECT_EQ(rect->localScale(), (Vector3{2, 2, 2}));
    Seconds(0.25);
    // Halfway in time the scale need only lie strictly between the ends, which keeps the check
    // independent of the easing.
    EXPECT_GT(rect->localScale().x, 1.0f);
    EXPECT_LT(rect->localScale().x, 2.0f);
    Seconds(0.25);
    EXPECT_EQ(rect->localScale(), (Vector3{1, 1, 1}));
}

TEST_F(DOTweenManagerTest, TypedTextCountsUtf16UnitsAndIsLinear) {
    auto* text = go->AddComponent<UI::Text>();
    // "é" is one unit, the emoji (outside the basic plane) two.
    Tween tween = manager->TweenRunTextVelocity(text, "h\xC3\xA9llo\xF0\x9F\x98\x80", 0.1f, false);
    // Here the number is seconds per unit, not units per second: five letters plus two units for
    // the emoji make 7, times 0.1 s.
    EXPECT_NEAR(tween.Duration(), 0.7f, 1e-5);
    Seconds(0.7);
    EXPECT_EQ(text->text(), "h\xC3\xA9llo\xF0\x9F\x98\x80");
}

TEST_F(DOTweenManagerTest, ASpeedOfZeroGivesAZeroLengthTweenAndAWarning) {
    Tween tween = manager->TweenMoveAnchorVelocityX(rect, 50, 0, false);
    // Dividing by a speed of 0 would give an endless tween. The length becomes 0 instead, and the
    // target is reached on the next frame.
    EXPECT_EQ(tween.Duration(), 0);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Warning, "speed 0"));
    harness.StepFrame();
    EXPECT_EQ(rect->anchoredPosition().x, 50);
    // A negative speed is treated the same way and cannot yield a negative length.
    EXPECT_EQ(manager->TweenScaleVelocity(rect, 3, -2, false).Duration(), 0);
}

TEST_F(DOTweenManagerTest, UnscaledTweensRunWhileGameTimeIsFrozen) {
    Transform* other = GameObject::Create("Other")->transform();
    manager->TweenMoveTime(rect, {10, 0, 0}, 0.5f, true, true);
    manager->TweenMoveTime(other, {10, 0, 0}, 0.5f, false, false);
    bool realCall = false;
    bool gameCall = false;
    manager->TweenDelay(
        0.2f, [&] { realCall = true; }, true);
    manager->TweenDelay(
        0.2f, [&] { gameCall = true; }, false);
    // Frozen after the tweens are made: the flag given at creation decides which of them still
    // advance.
    Time::SetTimeScale(0);
    Seconds(0.6);
    EXPECT_EQ(rect->localPosition().x, 10);
    EXPECT_EQ(other->position().x, 0);
    EXPECT_TRUE(realCall);
    EXPECT_FALSE(gameCall);
    Time::SetTimeScale(1);
    // The game-time tween has made no progress so far, so it needs its full 0.5 s from here.
    Seconds(0.6);
    EXPECT_EQ(other->position().x, 10);
    EXPECT_TRUE(gameCall);
}

TEST_F(DOTweenManagerTest, StartOverloadsSetTheStartValueAtOnce) {
    auto* image = go->AddComponent<UI::Image>();
    image->SetColor({0.1f, 0.2f, 0.3f, 1});
    // The start value replaces just the alpha; red, green and blue stay as they were.
    manager->TweenChangeAlphaImage(image, 0.2f, 1, 1, false);
    EXPECT_EQ(image->color(), (Color{0.1f, 0.2f, 0.3f, 0.2f}));

    rect->SetLocalScale({4, 5, 6});
    manager->TweenScaleY(rect, 0.5f, 2, 1, false);
    EXPECT_EQ(rect->localScale(), (Vector3{4, 0.5f, 6}));

    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({100, 50, 0});
    Transform* child = GameObject::Create("Child", parent)->transform();
    child->SetLocalPosition({1, 2, 3});
    // Starts at y 7 in local space and keeps x and z, although the parent sits at (100,50).
    manager->TweenMoveVelocityY(child, 7, 9, 1, true, false);
    EXPECT_EQ(child->localPosition(), (Vector3{1, 7, 3}));
    manager->TweenJumpTime(child, {5, 5, 0}, {0, 0, 0}, 1, 1, 1, true, false);
    EXPECT_EQ(child->position().xy(), (Vector2{5, 5}));  // world, whatever isLocal
    manager->TweenRotate(child, {0, 0, 30}, {0, 0, 90}, 1, RotateMode::Fast, true, false);
    EXPECT_EQ(child->localEulerAngles().z, 30);
    manager->TweenSizeDeltaY(rect, 300, 1, false);
    // Changed after the tween began. The tween writes both axes, with x held at the 100 it had at
    // the call, so this 20 is overwritten.
    rect->SetSizeDelta({20, rect->sizeDelta().y});
    Seconds(1);
    EXPECT_EQ(rect->sizeDelta(), (Vector2{100, 300}));  // x as it was at the call
}

TEST_F(DOTweenManagerTest, KillTweenStopsOnlyActiveTweensWithoutCompleting) {
    // An empty handle must be accepted without effect.
    manager->KillTween(Tween{});
    bool completed = false;
    Tween tween = manager->TweenMoveAnchorTime(rect, {0, 0}, {100, 0}, 1, false);
    tween.OnComplete([&] { completed = true; });
    Seconds(0.5);
    manager->KillTween(tween);
    EXPECT_FALSE(tween.IsActive());
    // Killing leaves the value where it stood: it neither jumps to the end nor returns to the
    // start.
    const float stopped = rect->anchoredPosition().x;
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, 100);
    Seconds(1);
    EXPECT_EQ(rect->anchoredPosition().x, stopped);
    EXPECT_FALSE(completed);

    Tween done = manager->TweenScale(rect, 2, 0.1f, false);
    Seconds(0.2);
    manager->KillTween(done);  // finished: nothing happens
    EXPECT_EQ(rect->localScale().x, 2);
}

TEST_F(DOTweenManagerTest, KillAllTweenStopsEverythingWithoutCompleting) {
    int completions = 0;
    manager->TweenFloatTime(0, 1, 1, nullptr).OnComplete([&] { ++completions; });
    manager->TweenDelay(
        0.5f, [&] { ++completions; }, false);
    manager->KillAllTween();
    // Longer than both the 1 s float and the 0.5 s delay, so a survivor would have completed by
    // now.
    Seconds(1.1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(DOTweenManagerTest, FreeFloatsAndEasedValues) {
    std::vector<float> seen;
    manager->TweenFloatTime(10, 20, 0.5f, [&](float v) { seen.push_back(v); });
    Seconds(0.5);
    ASSERT_FALSE(seen.empty());
    // The last call must deliver the end value exactly, not one just short of it.
    EXPECT_EQ(seen.back(), 20);
    EXPECT_NEAR(manager->TweenEasedValue(0, 10, 0.5f, Ease::Linear), 5, 1e-5);
    // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and 0.75 of the way from 0 to 10 is 7.5.
    EXPECT_NEAR(manager->TweenEasedValue(0, 10, 0.5f, Ease::OutQuad), 7.5f, 1e-5);
    EXPECT_NEAR(manager->TweenEasedValue(2, 4, 1, Ease::OutBack), 4, 1e-5);
    const AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 2);
    // The curve rises to 2, so at 0.25 it gives 0.5, and halfway from 1 to 3 is 2.
    EXPECT_NEAR(manager->TweenEasedValue(1, 3, 0.25f, curve), 2, 1e-5);
}

TEST_F(DOTweenManagerTest, ScaleToShowAndHideOvershootAndLand) {
    manager->ScaleToShow(go);
    EXPECT_EQ(rect->localScale(), Vector3::Zero());
    float peak = 0;
    // 24 frames are 0.4 s. The peak is tracked per frame because the overshoot is gone by the end.
    for (int i = 0; i < 24; ++i) {
        harness.StepFrame();
        peak = std::max(peak, rect->localScale().x);
    }
    EXPECT_GT(peak, 1.0f);  // OutBack
    EXPECT_EQ(rect->localScale(), Vector3::One());
    manager->ScaleToHide(go);
    Seconds(0.4);
    EXPECT_EQ(rect->localScale(), Vector3::Zero());
    EXPECT_FALSE(manager->ScaleToShow(nullptr).IsActive());
}

TEST_F(DOTweenManagerTest, ShakeFailTurnsToFifteenThenMinusFifteenThenBack) {
    Tween sequence = manager->ShakeFail(rect);
    // Three legs: 0.1 s out to 15 degrees, 0.2 s across to -15 and 0.1 s back to 0.
    EXPECT_NEAR(sequence.Duration(), 0.4f, 1e-5);
    Seconds(0.1);
    EXPECT_NEAR(rect->localEulerAngles().z, 15, 1e-3);
    Seconds(0.2);
    // The angle reads back as -15 and is not wrapped to 345.
    EXPECT_NEAR(rect->localEulerAngles().z, -15, 1e-3);
    Seconds(0.1);
    EXPECT_NEAR(rect->localEulerAngles().z, 0, 1e-3);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(DOTweenManagerTest, ScaleConfirmGrowsShrinksThenCalls) {
    int calls = 0;
    manager->ScaleConfirm(rect, [&] { ++calls; });
    Seconds(0.2);
    // The growing leg ends at 0.2 s; the shrinking leg takes about 0.1 s more, and the callback
    // follows it.
    EXPECT_NEAR(rect->localScale().x, 1.2f, 1e-5);
    const double start = Time::time();
    ASSERT_TRUE(harness.RunUntil([&] { return calls > 0; }, 1));
    // The slack of 0.04 s is a little over two frames, as the callback may land on a neighbouring
    // frame.
    EXPECT_NEAR(Time::time() - start, 0.1, 0.04);
    EXPECT_EQ(rect->localScale(), Vector3::One());
    Seconds(0.5);
    EXPECT_EQ(calls, 1);
    manager->ScaleConfirm(rect, nullptr);  // no callback: nothing to call
    Seconds(0.5);
    EXPECT_EQ(rect->localScale(), Vector3::One());
}

TEST_F(DOTweenManagerTest, JumpToLandsInHalfASecond) {
    Tween jump = manager->JumpTo(rect, {4, 2, 0});
    Seconds(0.25);
    // The straight line from the origin to (4,2) is at y 1 by now, so a height above 2 can come
    // only from the arc.
    EXPECT_GT(rect->position().y, 2);  // in the air above the straight line
    Seconds(0.25);
    EXPECT_NEAR(rect->position().x, 4, 1e-4);
    EXPECT_NEAR(rect->position().y, 2, 1e-4);
    EXPECT_FALSE(jump.IsActive());
}

TEST_F(DOTweenManagerTest, FallToGroundSquashesThenStandsUp) {
    Tween fall = manager->FallToGroundAnim(rect);
    // The legs last 0.1 s for the squash, 0.1 s for the stretch and 0.05 s for the return to
    // normal.
    EXPECT_NEAR(fall.Duration(), 0.25f, 1e-5);
    Seconds(0.1);
    EXPECT_NEAR(rect->localScale().x, 1.1f, 1e-4);
    EXPECT_NEAR(rect->localScale().y, 0.9f, 1e-4);
    Seconds(0.1);
    EXPECT_NEAR(rect->localScale().x, 0.9f, 1e-4);
    EXPECT_NEAR(rect->localScale().y, 1.1f, 1e-4);
    Seconds(0.05);
    EXPECT_EQ(rect->localScale(), Vector3::One());
    EXPECT_FALSE(fall.IsActive());
}

TEST_F(DOTweenManagerTest, FallToGroundKillsRunningTweensWithoutCompletingThem) {
    bool completed = false;
    manager->TweenScale(rect, 5, 2, false).OnComplete([&] { completed = true; });
    Seconds(0.1);
    manager->FallToGroundAnim(rect);
    // Past the end of the 2 s tween to scale 5. Had it survived, it would have pulled the scale
    // away and reported completion.
    Seconds(2.5);
    EXPECT_EQ(rect->localScale(), Vector3::One());
    EXPECT_FALSE(completed);
}

TEST_F(DOTweenManagerTest, AlphaColourAndGroupTweensReachTheirTargets) {
    auto* image = go->AddComponent<UI::Image>();
    auto* text = GameObject::Create("Label")->AddComponent<UI::Text>();
    auto* group = go->AddComponent<CanvasGroup>();
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    const Color red{1, 0, 0, 1};
    manager->TweenColorImage(image, Color::White(), red, 0.5f, false);
    manager->TweenerColorText(text, red, 0.5f, true);
    manager->TweenChangeAlphaCanvasGroup(group, 1, 0.25f, 0.5f, false);
    manager->TweenColorSpriteRend(sprite, red, Color::Black(), 0.5f, false);
    // Overlaps the colour tween on the same label, whose target has alpha 1. This one starts
    // later, and its 0.5 must be the alpha that remains.
    manager->TweenChangeAlphaText(text, 0.5f, 0.5f, false);
    Seconds(0.5);
    EXPECT_EQ(image->color(), red);
    EXPECT_EQ(text->color().r, 1);
    EXPECT_EQ(text->color().a, 0.5f);
    EXPECT_EQ(group->alpha(), 0.25f);
    EXPECT_EQ(sprite->color(), Color::Black());
    // Only the alpha is driven, so the sprite must stay black while it fades out.
    manager->TweenChangeAlphaSpriteRend(sprite, 1, 0, 0.5f, false);
    EXPECT_EQ(sprite->color().a, 1);
    Seconds(0.5);
    EXPECT_EQ(sprite->color(), Color::Black().WithAlpha(0));
}

TEST_F(DOTweenManagerTest, ShakeMovesAroundAndEndsWhereItBegan) {
    // Starting away from the origin tells a return to the start apart from a reset to zero.
    rect->SetLocalPosition({5, 5, 0});
    Tween shake = manager->TweenShake(rect, 0.5f, {1, 1, 0}, 20, 90, false, true, false);
    float farthest = 0;
    // 30 frames are the whole 0.5 s of the shake, so it must be over right after the loop.
    for (int i = 0; i < 30; ++i) {
        harness.StepFrame();
        farthest = std::max(farthest, Vector3::Distance(rect->localPosition(), {5, 5, 0}));
    }
    EXPECT_GT(farthest, 0.1f);
    EXPECT_FALSE(shake.IsActive());
    EXPECT_NEAR(rect->localPosition().x, 5, 1e-4);
    EXPECT_NEAR(rect->localPosition().y, 5, 1e-4);
}

TEST_F(DOTweenManagerTest, SingleAxisAnchorTweensLeaveTheOtherAxis) {
    rect->SetAnchoredPosition({10, 20});
    manager->TweenMoveAnchorTimeX(rect, 0, 40, 0.5f, false);
    // The start value 0 is written at once to x alone; y keeps its 20.
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{0, 20}));
    Seconds(0.5);
    // This overload has no start value and sets out from the current y.
    manager->TweenMoveAnchorTimeY(rect, -5, 0.5f, true);
    Seconds(0.5);
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{40, -5}));
    manager->TweenSizeDelta(rect, {1, 2}, {30, 40}, 0.5f, false);
    EXPECT_EQ(rect->sizeDelta(), (Vector2{1, 2}));
    Seconds(0.5);
    EXPECT_EQ(rect->sizeDelta(), (Vector2{30, 40}));
}

// A null target must yield an inactive handle instead of a crash, and KillTween accepts such a
// handle, so callers need no check of their own.
TEST_F(DOTweenManagerTest, NullTargetsGiveInactiveHandles) {
    EXPECT_FALSE(manager->TweenFillImageTime(nullptr, 1, 1, false).IsActive());
    EXPECT_FALSE(manager->TweenMoveVelocity(nullptr, {1, 1, 0}, 1, true, false).IsActive());
    EXPECT_FALSE(manager->TweenOrthoCameraSize(nullptr, 1, 1, false).IsActive());
    EXPECT_FALSE(manager->FallToGroundAnim(nullptr).IsActive());
}

}  // namespace
