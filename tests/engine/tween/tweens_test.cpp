/*
 * Steps tweens through simulated time and compares the values and callbacks they produce with
 * results worked out by hand. Tweens live in one static pool outside the tests, so the fixture
 * installs it before a test and kills what is left afterwards. Time usually advances through the
 * harness in 60ths of a second; a few tests call Tweens::Update themselves to choose their own
 * frame times. Where a value is checked partway, the ease is usually Linear, which makes the
 * expected number a plain share of the distance.
 */
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/animation_curve.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"

namespace Engine {
namespace {

// Seconds rounds to the nearest whole frame, so 1.25 s is 75 frames, and 3.0 / 60 still gives 3
// should the product fall just short of it. Without the 0.5 the cast would cut such a product down
// to 2.
class TweensTest : public ::testing::Test {
protected:
    void SetUp() override { Tweens::Install(); }
    // Tweens that are endless or unfinished would otherwise live on in the static pool and run
    // during the next test.
    void TearDown() override { Tweens::KillAll(); }
    // 1/60 s frames: 30 frames are exactly half a second.
    void Seconds(double s) { harness.StepFrames(static_cast<int>(s * 60 + 0.5)); }

    UiHarness harness;
};

TEST_F(TweensTest, EachKindHasExactValuesHalfwayAndAtTheEnd) {
    GameObject* go = GameObject::Create("Thing");
    auto* rect = go->AddComponent<RectTransform>();
    auto* image = go->AddComponent<UI::Image>();
    auto* group = go->AddComponent<CanvasGroup>();
    auto* sprite = go->AddComponent<SpriteRenderer>();
    auto* camera = go->AddComponent<Camera>();
    image->SetType(UI::ImageType::Filled);
    // The fill and the size get known start values; the other tweens start from the components'
    // defaults, such as scale 1, alpha 1 and orthographic size 5.
    image->SetFillAmount(0);
    rect->SetSizeDelta({100, 100});
    // Lies outside the range 10 to 20, so a setter that never ran cannot pass for one that did.
    float floatValue = -1;

    Tweens::LocalMove(rect, {100, 200, 0}, 1).SetEase(Ease::Linear);
    Tweens::Scale(rect, 3, 1).SetEase(Ease::Linear);
    Tweens::LocalRotate(rect, {0, 0, 90}, 1).SetEase(Ease::Linear);
    Tweens::Fade(image, 0, 1).SetEase(Ease::Linear);
    Tweens::FillAmount(image, 1, 1).SetEase(Ease::Linear);
    Tweens::SizeDelta(rect, {300, 500}, 1).SetEase(Ease::Linear);
    Tweens::Fade(group, 0.5f, 1).SetEase(Ease::Linear);
    Tweens::ColorTo(sprite, Color(0, 0, 0, 1), 1).SetEase(Ease::Linear);
    Tweens::OrthoSize(camera, 7, 1).SetEase(Ease::Linear);
    Tweens::Float(10, 20, 1, [&](float v) { floatValue = v; }).SetEase(Ease::Linear);

    // With Linear every value is now midway between start and end: scale 1 to 3 gives 2, height
    // 100 to 500 gives 300, group alpha 1 to 0.5 gives 0.75, and orthographic size 5 to 7 gives 6.
    Seconds(0.5);
    EXPECT_NEAR(rect->anchoredPosition().x, 50, 1e-3);
    EXPECT_NEAR(rect->anchoredPosition().y, 100, 1e-3);
    EXPECT_NEAR(rect->localScale().x, 2, 1e-4);
    EXPECT_NEAR(rect->localScale().z, 2, 1e-4);
    EXPECT_NEAR(rect->localEulerAngles().z, 45, 1e-3);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-4);
    EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-4);
    EXPECT_NEAR(rect->sizeDelta().x, 200, 1e-3);
    EXPECT_NEAR(rect->sizeDelta().y, 300, 1e-3);
    EXPECT_NEAR(group->alpha(), 0.75f, 1e-4);
    EXPECT_NEAR(sprite->color().r, 0.5f, 1e-4);
    EXPECT_NEAR(camera->orthographicSize(), 6, 1e-4);
    EXPECT_NEAR(floatValue, 15, 1e-3);

    Seconds(0.5);
    // Compared exactly, unlike the halfway values: a finished tween has to land on its end value
    // without any rounding left over from the frames.
    EXPECT_EQ(rect->anchoredPosition(), Vector2(100, 200));
    EXPECT_FLOAT_EQ(rect->localScale().y, 3);
    EXPECT_FLOAT_EQ(image->color().a, 0);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 7);
    EXPECT_FLOAT_EQ(floatValue, 20);
    // Tweens that complete leave the pool by themselves; nobody had to kill them or keep a handle.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweensTest, DefaultEaseIsOutQuad) {
    GameObject* go = GameObject::Create("Thing");
    Tweens::Move(go->transform(), {100, 0, 0}, 1);
    Seconds(0.5);
    // OutQuad is 1 - (1 - t)^2, which at t = 0.5 gives 0.75, so 75 of the 100 units. Linear would
    // give 50.
    EXPECT_NEAR(go->transform()->position().x, 75, 1e-3);
}

TEST_F(TweensTest, SingleAxisMovesLeaveTheOtherAxesAlone) {
    GameObject* go = GameObject::Create("Thing");
    go->transform()->SetPosition({5, 6, 7});
    Tweens::MoveX(go->transform(), 105, 1).SetEase(Ease::Linear);
    Seconds(0.5);
    // x keeps the 55 the tween has reached while y changes under it. A tween that wrote back a
    // whole remembered vector would return y to 6.
    go->transform()->SetPosition({go->transform()->position().x, 40, 7});  // moved by someone else
    Seconds(0.5);
    EXPECT_EQ(go->transform()->position(), Vector3(105, 40, 7));
}

TEST_F(TweensTest, TypedTextShowsWholeCodePoints) {
    GameObject* go = GameObject::Create("Label");
    auto* text = go->AddComponent<UI::Text>();
    // The two accented letters take two bytes each, so the string has 13 bytes for its 11 code
    // points; cutting by bytes could split a letter. No ease is set, yet five letters are due
    // after 0.5 s, so typing runs at an even pace by default.
    Tweens::TypeText(text, "h\xC3\xA9llo w\xC3\xB6rld", 1.1f);  // 11 code points, 0.1 s each
    Seconds(0.5);
    EXPECT_EQ(text->text(), "h\xC3\xA9llo");
    Seconds(0.6);
    EXPECT_EQ(text->text(), "h\xC3\xA9llo w\xC3\xB6rld");
}

TEST_F(TweensTest, LoopsRestartYoyoAndIncremental) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    int steps = 0;
    Tweens::LocalMoveX(a->transform(), 100, 1).SetEase(Ease::Linear).SetLoops(2);
    Tweens::LocalMoveX(b->transform(), 100, 1)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; });
    Tweens::LocalMoveX(c->transform(), 100, 1)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    // All three are a quarter into their second loop. Restart begins again from 0 and is at 25,
    // Yoyo is on its way back at 100 - 25 = 75, and Incremental adds to the first loop's end: 100
    // + 25 = 125.
    Seconds(1.25);
    EXPECT_NEAR(a->transform()->localPosition().x, 25, 1e-3);
    EXPECT_NEAR(b->transform()->localPosition().x, 75, 1e-3);
    EXPECT_NEAR(c->transform()->localPosition().x, 125, 1e-3);
    EXPECT_EQ(steps, 1);
    // At 2 s the first two end: Restart on its target, Yoyo with an even number of loops back on
    // its start. The incremental one has a third loop to go and ends on 3 * 100.
    Seconds(0.75);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 100);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 0);
    EXPECT_EQ(steps, 2);
    Seconds(1);
    EXPECT_FLOAT_EQ(c->transform()->localPosition().x, 300);
}

// Whatever the frame steps (short, uneven, landing on loop ends, or one frame past the end),
// looped tweens end exactly on their end values after every step callback.
TEST_F(TweensTest, LoopedTweensEndExactlyWhateverTheFrameSteps) {
    // The ends follow from the tween 2 to 5. An odd Yoyo stops at 5 and an even one back at 2,
    // while Incremental moves on by 3 per loop: 5 + 3 + 3 = 11.
    const struct {
        const char* name;
        int loops;
        LoopType type;
        float end;
    } cases[] = {
        {"restart", 3, LoopType::Restart, 5}, {"yoyo odd", 3, LoopType::Yoyo, 5},
        {"yoyo even", 4, LoopType::Yoyo, 2},  {"incremental", 3, LoopType::Incremental, 11},
        {"once", 1, LoopType::Restart, 5},
    };
    // Against a loop of 0.25 s these are 15 frames to a loop, a step that does not divide it, one
    // that lands on each loop end, and one that passes all loops in a single frame.
    const double steps[] = {1.0 / 60, 1.0 / 7, 0.25, 10.0};
    for (const auto& c : cases) {
        for (const double dt : steps) {
            float value = -1;
            int stepCalls = 0, completes = 0;
            Tween tween = Tweens::Float(2, 5, 0.25f, [&](float v) { value = v; })
                              .SetEase(Ease::OutBack)
                              .SetLoops(c.loops, c.type)
                              .OnStepComplete([&] { ++stepCalls; })
                              .OnComplete([&] {
                                  ++completes;
                                  // Checked inside OnComplete to fix the order: the last step
                                  // callback comes first, even when one frame of 10 s has to raise
                                  // them all.
                                  EXPECT_EQ(stepCalls, c.loops) << c.name;
                              });
            // The longest case, four loops at 1/60 s, takes about 60 frames; the limit only keeps
            // a tween that never ends from hanging the test.
            for (int frame = 0; frame < 400 && tween.IsActive(); ++frame) Tweens::Update(dt, dt);
            EXPECT_FALSE(tween.IsActive()) << c.name << " dt " << dt;
            EXPECT_FLOAT_EQ(value, c.end) << c.name << " dt " << dt;
            EXPECT_EQ(completes, 1) << c.name << " dt " << dt;
        }
    }
    // A frame that passes two loop ends lands inside the third loop.
    float value = -1;
    Tweens::Float(0, 1, 0.25f, [&](float v) { value = v; })
        .SetEase(Ease::Linear)
        .SetLoops(4, LoopType::Incremental);
    // 0.6 s is 2.4 loops of 0.25 s: two whole loops add 2 and the third is at 0.4. Another 0.1 s
    // makes 2.8 loops.
    Tweens::Update(0.6, 0.6);
    EXPECT_NEAR(value, 2.4f, 1e-5);
    Tweens::Update(0.1, 0.1);
    EXPECT_NEAR(value, 2.8f, 1e-5);
}

// Each frame runs the tweens in the order they were made, also once earlier ones ended and their
// slots were handed to newer tweens.
TEST_F(TweensTest, TweensRunInCreationOrderAcrossEndsAndRecycledSlots) {
    std::string order;
    auto named = [&](char name, float seconds) {
        // The setter writes its letter in every frame it runs, so the string spells out the order
        // within a frame. The name is captured by value because the parameter is gone by then.
        return Tweens::Float(0, 1, seconds, [&order, name](float) { order += name; });
    };
    named('a', 0.05f).OnComplete([&] { named('d', 1); });  // made while the frame runs
    named('b', 1);
    named('c', 0.1f).OnComplete([&] { named('e', 1); });
    Seconds(1.0 / 60);
    EXPECT_EQ(order, "abc");
    Seconds(3.0 / 60);  // a ends in its third frame; d first runs in the next one
    order.clear();
    Seconds(1.0 / 60);
    // d stands last although a's slot was free for it: the order follows creation, not the
    // position in the pool.
    EXPECT_EQ(order, "bcd");
    Seconds(3.0 / 60);  // c ends; e takes a slot freed before it
    order.clear();
    Seconds(1.0 / 60);
    EXPECT_EQ(order, "bde");
}

TEST_F(TweensTest, InfiniteLoopsRunUntilKilled) {
    GameObject* go = GameObject::Create("A");
    Tween tween = Tweens::LocalMoveX(go->transform(), 10, 0.5f).SetLoops(-1).SetEase(Ease::Linear);
    // 10.25 s is 20.5 loops of half a second: 20 completed, and the running one halfway to 10.
    Seconds(10.25);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_NEAR(go->transform()->localPosition().x, 5, 1e-2);
    EXPECT_EQ(tween.CompletedLoops(), 20);
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweensTest, DelayHoldsTheStartAndTheStartValue) {
    GameObject* go = GameObject::Create("A");
    int started = 0;
    Tweens::LocalMoveX(go->transform(), 100, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
        ++started;
    });
    Seconds(0.25);
    // One second after creation the tween has run for 0.5 s and is halfway from 40 to 100, at 70.
    // A start value read at creation, 0, would give 50.
    go->transform()->SetLocalPosition({40, 0, 0});  // the start value is read when the delay ends
    EXPECT_EQ(started, 0);
    Seconds(0.75);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(go->transform()->localPosition().x, 70, 1e-3);
}

TEST_F(TweensTest, KillWithAndWithoutComplete) {
    GameObject* go = GameObject::Create("A");
    std::vector<std::string> calls;
    Tween a = Tweens::LocalMoveX(go->transform(), 100, 1)
                  .OnComplete([&] { calls.push_back("a complete"); })
                  .OnKill([&] { calls.push_back("a kill"); });
    Tween b = Tweens::ScaleX(go->transform(), 5, 1)
                  .OnComplete([&] { calls.push_back("b complete"); })
                  .OnKill([&] { calls.push_back("b kill"); });
    Seconds(0.25);
    const float xBefore = go->transform()->localPosition().x;
    // A plain Kill leaves the value where it was and raises only OnKill. Kill(true) first jumps to
    // the end value and raises OnComplete, then OnKill.
    a.Kill();
    b.Kill(true);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, xBefore);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
    // More frames than either tween had left, to show that the killed one no longer writes its
    // value.
    Seconds(1);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, xBefore);
}

TEST_F(TweensTest, KillByTargetEndsOnlyThatTargetsTweens) {
    GameObject* go = GameObject::Create("A");
    auto* image = go->AddComponent<UI::Image>();
    Tweens::Scale(go->transform(), 2, 1);
    Tweens::LocalMove(go->transform(), {5, 5, 0}, 1);
    Tween fade = Tweens::Fade(image, 0, 1);
    EXPECT_EQ(Tweens::CountOf(go->transform()), 2);
    // The image and the transform sit on the same object but are separate targets, so killing by
    // one leaves the other's tweens alone. The result is the number of tweens ended.
    EXPECT_EQ(Tweens::Kill(image), 1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(Tweens::CountOf(go->transform()), 2);
    EXPECT_EQ(Tweens::Kill(go->transform(), true), 2);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweensTest, TweenMadeRightAfterAKillRunsAtNormalSpeed) {
    GameObject* go = GameObject::Create("A");
    Tweens::LocalMoveX(go->transform(), 50, 1);
    Tweens::Kill(go->transform());
    // The new tween may reuse the killed one's slot: it must still take its whole second.
    Tweens::LocalMoveX(go->transform(), 100, 1).SetEase(Ease::Linear);
    // A slot stepped twice in a frame would already have brought the new tween to 100 here instead
    // of 50.
    Seconds(0.5);
    EXPECT_NEAR(go->transform()->localPosition().x, 50, 1e-3);
    Seconds(0.5);
    EXPECT_NEAR(go->transform()->localPosition().x, 100, 1e-3);
}

TEST_F(TweensTest, DestroyedTargetEndsQuietly) {
    GameObject* go = GameObject::Create("A");
    bool completed = false, killed = false;
    Tween tween = Tweens::LocalMoveX(go->transform(), 100, 1)
                      .OnComplete([&] { completed = true; })
                      .OnKill([&] { killed = true; });
    Seconds(0.25);
    Destroy(go);
    // Neither callback may run: losing the target counts as neither completing nor being killed.
    Seconds(0.25);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_FALSE(killed);
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(harness.Log().Count("rror"), 0);
}

TEST_F(TweensTest, RealTimeTweenRunsWhileGameTimeIsFrozen) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    bool called = false;
    Tweens::LocalMoveX(a->transform(), 100, 1).SetEase(Ease::Linear);
    // SetUpdate(true) puts the tween on unscaled time, as the last argument of DelayedCall does
    // for the call. Only these two may advance while the time scale is 0.
    Tweens::LocalMoveX(b->transform(), 100, 1).SetEase(Ease::Linear).SetUpdate(true);
    Tweens::DelayedCall(
        0.5f, [&] { called = true; }, true);
    Time::SetTimeScale(0);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 0);
    EXPECT_NEAR(b->transform()->localPosition().x, 50, 1e-3);
    EXPECT_TRUE(called);
    // The time scale is static and would stay 0 for the tests that follow.
    Time::SetTimeScale(1);
}

TEST_F(TweensTest, PauseHoldsAndPlayResumes) {
    GameObject* go = GameObject::Create("A");
    Tween tween = Tweens::LocalMoveX(go->transform(), 100, 1).SetEase(Ease::Linear);
    Seconds(0.25);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    // The paused half second must not count: after Play the tween goes on from 0.25 s and reaches
    // 50 at 0.5 s of its own time.
    Seconds(0.5);
    EXPECT_NEAR(go->transform()->localPosition().x, 25, 1e-3);
    tween.Play();
    Seconds(0.25);
    EXPECT_NEAR(go->transform()->localPosition().x, 50, 1e-3);
}

TEST_F(TweensTest, SequenceAppendJoinIntervalAndCallback) {
    GameObject* go = GameObject::Create("A");
    auto* image = go->AddComponent<UI::Image>();
    std::vector<std::string> calls;
    // The steps lie on one timeline: the move from 0 to 1 s, scale and fade side by side from 1 to
    // 1.5 s, the interval up to 2 s, and the callback at 2 s. Join starts with the step before it,
    // so it does not lengthen the sequence.
    Tween seq = Tweens::Sequence();
    seq.Append(Tweens::LocalMoveX(go->transform(), 100, 1).SetEase(Ease::Linear))
        .Append(Tweens::Scale(go->transform(), 3, 0.5f).SetEase(Ease::Linear))
        .Join(Tweens::Fade(image, 0, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.push_back("callback"); })
        .OnComplete([&] { calls.push_back("complete"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2);
    Seconds(0.5);
    EXPECT_NEAR(go->transform()->localPosition().x, 50, 1e-3);
    // The scale step has not begun and must not have touched its target.
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1);
    Seconds(0.75);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 100);
    EXPECT_NEAR(go->transform()->localScale().x, 2, 1e-3);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-3);
    Seconds(0.5);
    // At 1.75 s the sequence is inside the interval. The callback waits for its end and then runs
    // before the sequence's own OnComplete.
    EXPECT_TRUE(calls.empty());
    Seconds(0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweensTest, SequenceChainsFromWhereThePreviousStepLeft) {
    GameObject* go = GameObject::Create("A");
    Tween seq = Tweens::Sequence();
    seq.Append(Tweens::LocalRotate(go->transform(), {0, 0, 15}, 0.1f))
        .Append(Tweens::LocalRotate(go->transform(), {0, 0, -15}, 0.2f))
        .Append(Tweens::LocalRotate(go->transform(), {0, 0, 0}, 0.1f));
    Seconds(0.1);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 15, 1e-3);
    Seconds(0.2);
    // The second step turns from 15 to -15, and the angle reads back as -15, not as the equal
    // angle 345.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, -15, 1e-3);
    Seconds(0.1);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 0, 1e-3);
}

TEST_F(TweensTest, SequenceLoopsRestartAndYoyoThroughItsSteps) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    int calls = 0;
    Tween restart = Tweens::Sequence();
    restart.Append(Tweens::LocalMoveX(a->transform(), 100, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .Append(Tweens::LocalMoveY(a->transform(), 100, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2);
    Tween yoyo = Tweens::Sequence();
    yoyo.Append(Tweens::LocalMoveX(b->transform(), 100, 1).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // Both sequences are in their second loop. The restarted one has x at half of its first step,
    // and y, which ended the first loop at 100, is back at 0. The other plays its step backwards
    // and is at 75.
    Seconds(1.25);
    EXPECT_NEAR(a->transform()->localPosition().x, 50, 1e-3);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().y, 0);
    EXPECT_NEAR(b->transform()->localPosition().x, 75, 1e-3);
    // The callback sits at 0.5 s of each loop, so it has run at 0.5 s and is next due at 1.5 s.
    EXPECT_EQ(calls, 1);
    Seconds(0.75);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(a->transform()->localPosition(), Vector3(100, 100, 0));
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 0);
    EXPECT_FALSE(restart.IsActive());
    EXPECT_FALSE(yoyo.IsActive());
}

TEST_F(TweensTest, FastRotationTakesTheShortWayRound) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform()->SetLocalEulerAngles({0, 0, 350});
    b->transform()->SetLocalEulerAngles({0, 0, 350});
    // The default mode turns the short way: from 350 up by 20 to 370, which is the same angle as
    // 10, so halfway reads 360. FastBeyond360 takes the numbers as they are, and halfway from 350
    // down to 10 is 180.
    Tweens::LocalRotate(a->transform(), {0, 0, 10}, 1).SetEase(Ease::Linear);
    Tweens::LocalRotate(b->transform(), {0, 0, 10}, 1, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_NEAR(a->transform()->localEulerAngles().z, 360, 1e-3);
    EXPECT_NEAR(b->transform()->localEulerAngles().z, 180, 1e-3);
}

TEST_F(TweensTest, JumpHopsAndLandsOnTheTarget) {
    GameObject* go = GameObject::Create("A");
    // A height of 3 with two hops in 1 s: each hop takes 0.5 s and covers 5 units of x, so the
    // first top is at 0.25 s with x at 2.5.
    Tweens::Jump(go->transform(), {10, 0, 0}, 3, 2, 1).SetEase(Ease::Linear);
    Seconds(0.25);  // the top of the first hop
    EXPECT_NEAR(go->transform()->position().x, 2.5f, 1e-3);
    EXPECT_NEAR(go->transform()->position().y, 3, 1e-3);
    Seconds(0.75);
    EXPECT_EQ(go->transform()->position(), Vector3(10, 0, 0));
}

TEST_F(TweensTest, ShakeMovesAndEndsWhereItBegan) {
    GameObject* go = GameObject::Create("A");
    go->transform()->SetLocalPosition({4, 5, 0});
    Tweens::ShakePosition(go->transform(), 1, {20, 20, 0});
    float furthest = 0;
    // One frame short of the full second, since the sixtieth frame ends the shake and is checked
    // on its own below.
    for (int i = 0; i < 59; ++i) {
        harness.StepFrame();
        furthest =
            std::max(furthest, Vector3::Distance(go->transform()->localPosition(), {4, 5, 0}));
    }
    EXPECT_GT(furthest, 3);
    // Full strength on both axes at once is a distance of 20 * 1.41, about 28.3, which the limit
    // of 30 covers.
    EXPECT_LE(furthest, 20 * 1.5f);
    harness.StepFrame();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(4, 5, 0));
}

TEST_F(TweensTest, ReservedCapacityIsReusedWithoutGrowing) {
    Tweens::SetCapacity(64, 8);
    const int capacity = Tweens::Capacity();
    GameObject* go = GameObject::Create("A");
    // Five rounds of 60 make 300 tweens, far more than the 64 reserved, so they fit only if the
    // slots of ended tweens are used again. 0.2 s is twice a tween's duration, so a round is over
    // before the next begins.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 60; ++i) Tweens::LocalMoveX(go->transform(), 1, 0.1f);
        Seconds(0.2);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
    EXPECT_EQ(Tweens::Capacity(), capacity);
    EXPECT_FALSE(harness.Log().Contains("growing the pool"));
}

TEST_F(TweensTest, CallbackThatKillsItsOwnTweenIsSafe) {
    GameObject* go = GameObject::Create("A");
    // Declared before it is assigned because the callback captures the handle by reference; the
    // assignment is done before the first frame runs the callback.
    Tween tween;
    int updates = 0;
    tween = Tweens::LocalMoveX(go->transform(), 100, 1).OnUpdate([&] {
        ++updates;
        // Kills the tween in the middle of its own update and at once makes another, which may be
        // given the slot just freed. One update must be all the first tween gets.
        tween.Kill();
        Tweens::LocalMoveY(go->transform(), 10, 0.1f);
    });
    Seconds(0.5);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 10);
}

TEST_F(TweensTest, TweenInASequenceIsLeftToItsSequence) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Tween sequence = Tweens::Sequence();
    Tween step = Tweens::LocalMoveX(a->transform(), 100, 1).SetEase(Ease::Linear);
    sequence.Append(step);
    // Same frame as the sequence was built: the step is the sequence's, not a top-level tween.
    EXPECT_EQ(Tweens::Kill(a->transform()), 0);
    EXPECT_EQ(Tweens::CountOf(a->transform()), 0);
    EXPECT_EQ(Tweens::Pause(a->transform()), 0);
    // Has no effect: a step belongs to its sequence, so it keeps moving and is still active below.
    // Only killing the sequence ends it.
    step.Kill();
    // A tween made now must not share a slot that the sequence still drives.
    Tweens::LocalMoveX(b->transform(), 100, 1).SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_NEAR(a->transform()->localPosition().x, 50, 1e-3);
    EXPECT_NEAR(b->transform()->localPosition().x, 50, 1e-3);
    EXPECT_TRUE(step.IsActive());
    sequence.Kill();
    EXPECT_FALSE(step.IsActive());
}

TEST_F(TweensTest, KillAllCompletesASequenceMadeThisFrameOnce) {
    GameObject* a = GameObject::Create("A");
    std::vector<std::string> calls;
    // The step is made before its sequence, so it comes first among this frame's new tweens.
    Tween step = Tweens::LocalMoveX(a->transform(), 100, 1)
                     .OnComplete([&] { calls.push_back("step"); })
                     .OnKill([&] { calls.push_back("step killed"); });
    Tween sequence = Tweens::Sequence();
    sequence.Append(step).AppendCallback([&] { calls.push_back("call"); }).OnComplete([&] {
        calls.push_back("sequence");
    });
    // The result counts the sequence and not its step. The step completes once, as part of its
    // sequence, and its OnKill is not raised.
    EXPECT_EQ(Tweens::KillAll(true), 1);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 100);
    EXPECT_EQ(calls, (std::vector<std::string>{"step", "call", "sequence"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweensTest, KillingAnOuterSequenceWithCompleteFinishesItsNestedSteps) {
    GameObject* a = GameObject::Create("A");
    Tween inner = Tweens::Sequence();
    inner.Append(Tweens::LocalMoveX(a->transform(), 100, 1).SetEase(Ease::Linear));
    Tween outer = Tweens::Sequence();
    outer.AppendInterval(0.5f).Append(inner);
    // At 1 s the interval of 0.5 s is over and the inner sequence is halfway, so completing the
    // outer one has to reach down two levels to the move.
    Seconds(1);
    EXPECT_NEAR(a->transform()->localPosition().x, 50, 1e-3);
    outer.Kill(true);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 100);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweensTest, RelativeTweenCompletedDuringItsDelayLandsOnItsOffset) {
    GameObject* a = GameObject::Create("A");
    a->transform()->SetLocalPosition({10, 0, 0});
    int completes = 0;
    Tween tween =
        Tweens::LocalMoveX(a->transform(), 5, 1).SetRelative().SetDelay(1).OnComplete([&] {
            ++completes;
        });
    harness.StepFrame();
    // One frame into a delay of 1 s the tween has not started. Completing it must still take the
    // start value 10 and add the offset, 10 + 5 = 15; the offset alone would land on 5.
    tween.Kill(true);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 15);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweensTest, DestroyedTargetInsideASequenceLetsTheOtherStepsRun) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    int completes = 0;
    Tween sequence = Tweens::Sequence();
    sequence.Append(Tweens::LocalMoveX(a->transform(), 100, 1))
        .Append(Tweens::LocalMoveX(b->transform(), 100, 1))
        .OnComplete([&] { ++completes; });
    Seconds(0.5);
    Destroy(a);
    // Brings the time to 2.5 s, past the 2 s both steps take. The step whose target is gone is
    // passed over without ending the sequence.
    Seconds(2);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 100);
}

TEST_F(TweensTest, CurveEaseInsertAtATimeAndCompletingAnEndlessLoop) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    // A curve that holds 0 for the first half, then rises straight to 1.
    const AnimationCurve curve({{0, 0}, {0.5f, 0}, {1, 1}});
    Tweens::LocalMoveX(a->transform(), 100, 1).SetEase(curve);
    Tween sequence = Tweens::Sequence();
    std::vector<std::string> calls;
    sequence.Insert(0.5f, Tweens::LocalMoveX(b->transform(), 10, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, [&] { calls.push_back("quarter"); })
        .OnComplete([&] { calls.push_back("done"); });
    int loops = 0;
    Tween endless = Tweens::LocalMoveX(c->transform(), 10, 1)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Restart)
                        .OnStepComplete([&] { ++loops; });
    // At 0.5 s the curve is still at 0 and the inserted move is only about to begin, while the
    // callback at 0.25 s has run.
    Seconds(0.5);
    EXPECT_NEAR(a->transform()->localPosition().x, 0, 1e-3);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"quarter"});
    // At 0.75 s the curve is halfway up its rise, giving 0.5 of 100, and the inserted move is
    // halfway through its half second, at 5.
    Seconds(0.25);
    EXPECT_NEAR(a->transform()->localPosition().x, 50, 1e-2);
    EXPECT_NEAR(b->transform()->localPosition().x, 5, 1e-3);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 100);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"quarter", "done"}));
    // At 1.25 s the endless tween is a quarter into its second loop: Complete ends that loop.
    EXPECT_EQ(loops, 1);
    EXPECT_NEAR(c->transform()->localPosition().x, 2.5f, 1e-3);
    // An endless tween has no last loop, so Complete finishes the running one: it goes to the end
    // value, counts one more step and ends the tween.
    endless.Complete();
    EXPECT_FALSE(endless.IsActive());
    EXPECT_EQ(loops, 2);
    EXPECT_FLOAT_EQ(c->transform()->localPosition().x, 10);
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// A frame's step takes a fast path for a tween that stays within its loop and has no OnUpdate;
// an OnUpdate sends its twin through the general one. Both must give the same values on any
// tween: random durations, delays, eases, loops and frame times.
TEST_F(TweensTest, TheWithinLoopFastPathGivesTheGeneralPathsValuesOnRandomTweens) {
    // The fixed seed lets a failure be repeated. The standard fixes the engine's numbers but not
    // how the distributions map them, so another standard library may give other tweens.
    std::mt19937 random(20270101);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    // The distribution includes both bounds, hence count - 1: the results 0 to count - 1 fit the
    // casts to Ease and LoopType below.
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    struct Twin {
        Transform* fast = nullptr;
        Transform* general = nullptr;
    };
    std::vector<Twin> twins;
    for (int i = 0; i < 120; ++i) {
        // Two objects, so that the twins never write to the same position. The random settings are
        // drawn once, outside the inner loop, and shared by both.
        Twin twin{GameObject::Create("Fast")->transform(), GameObject::Create("General")->transform()};
        const float start = uniform(-50, 50), to = uniform(-500, 500);
        // About one tween in eight has no duration at all, a case in which progress cannot be
        // found by dividing by it.
        const float duration = pick(8) == 0 ? 0.0f : uniform(0.01f, 2.0f);
        const float delay = pick(3) == 0 ? uniform(0, 0.5f) : 0.0f;
        const Ease ease = static_cast<Ease>(pick(kEaseCount));
        // A quarter of the tweens loop endlessly and the others 1 to 4 times. The second pick is a
        // fresh draw, so 1 is possible too.
        const int loops = pick(4) == 0 ? -1 : pick(4) + 1;
        const auto loopType = static_cast<LoopType>(pick(3));
        const bool unscaled = pick(2) == 0;
        for (Transform* target : {twin.fast, twin.general}) {
            target->SetLocalPosition({start, 0, 0});
            Tween tween = Tweens::LocalMoveX(target, to, duration)
                              .SetEase(ease)
                              .SetDelay(delay)
                              .SetLoops(loops, loopType)
                              .SetUpdate(unscaled);
            // The empty callback changes no value; being set is enough to keep this twin off the
            // fast path.
            if (target == twin.general) tween.OnUpdate([] {});
        }
        twins.push_back(twin);
    }
    for (int frame = 0; frame < 400; ++frame) {
        // About one frame in ten is long, up to 0.7 s, which can pass many loops of a tween as
        // short as 0.01 s; the rest mostly stay within a loop.
        const double dt = pick(10) == 0 ? uniform(0.1f, 0.7f) : uniform(0.0f, 0.05f);
        // The two clocks advance by different amounts, so a path that read the wrong one would
        // drift away from its twin.
        Tweens::Update(dt, dt * uniform(0.5f, 1.5f));
        for (std::size_t i = 0; i < twins.size(); ++i) {
            const float fast = twins[i].fast->localPosition().x;
            const float general = twins[i].general->localPosition().x;
            // Stops at the first difference, so the message names the tween and the frame where
            // the two paths parted.
            ASSERT_NEAR(fast, general, 1e-3f) << "tween " << i << " at frame " << frame;
        }
    }
}

}  // namespace
}  // namespace Engine
