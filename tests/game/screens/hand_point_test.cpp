#include "game/screens/hand_point.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/screens/play_screen_fixture.h"

namespace {

using namespace PlayTesting;

class HandPointTest : public PlayScreenTest {
protected:
    void SetUp() override {
        StartGame();
        ASSERT_NE(Open(kOwl), nullptr);
        // The glide shows a drag; with tap-to-place on (the default) the hand shows taps.
        GameManager::Ins()->SetTapToPlace(false);
        hand = Screen()->Hand();
        ASSERT_NE(hand, nullptr);
        image = hand->Picture();
        Engine::GameObject* holder = hand->gameObject();
        start = Engine::RectTransform::Of(holder->FindChild("puzzleScrollIngame"))->localPosition();
        end = Engine::RectTransform::Of(holder->FindChild("mainPictureIngame"))->localPosition();
        // A touch on an empty spot: its release starts the 7 seconds from here.
        harness.Tap({1800, 900});
        opened = Engine::Time::unscaledTime();
    }
    // Steps until `seconds` of real time have passed since `from`.
    void At(double from, double seconds) {
        harness.RunUntil([&] { return Engine::Time::unscaledTime() - from >= seconds; }, 30);
    }
    bool Shown() const { return image->gameObject()->ActiveSelf(); }
    Engine::Vector3 Position() const { return image->transform()->localPosition(); }
    float Scale() const { return image->transform()->localScale().x; }
    // One cycle of the tap form: pressing over the tray, then over the board, never between.
    void ExpectTapsAtTrayThenBoard(bool pressed) {
        At(opened, 7.1);
        ASSERT_TRUE(Shown());
        At(opened, 7.85);  // 0.5 s wait, 0.2 s fade in, half way through the tap
        EXPECT_EQ(Position(), start);
        EXPECT_FLOAT_EQ(image->color().a, 1.0f);
        EXPECT_EQ(Scale() < 0.9f, pressed) << Scale();
        At(opened, 8.1);  // fading out over the tray
        EXPECT_EQ(Position(), start);
        At(opened, 8.55);  // faded in over the board, half way through its tap
        EXPECT_EQ(Position(), end);
        EXPECT_EQ(Scale() < 0.9f, pressed) << Scale();
        At(opened, 9.0);  // 1.9 s: the next cycle is back over the tray
        EXPECT_EQ(Position(), start);
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
    }

    HandPoint* hand = nullptr;
    Engine::UI::Image* image = nullptr;
    Engine::Vector3 start, end;
    double opened = 0;
};

TEST_F(HandPointTest, UntouchedPuzzleShowsTheHandAfterSevenSecondsThenEveryCycle) {
    At(opened, 6.9);
    EXPECT_FALSE(Shown());
    At(opened, 7.1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Position(), start);
    At(opened, 7.8);  // waited 0.5, faded in 0.2, now gliding
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
    EXPECT_NE(Position(), start);
    At(opened, 8.75);  // glide done, fading out
    EXPECT_NEAR(Position().x, end.x, 0.5f);
    EXPECT_LT(image->color().a, 1.0f);
    // The second cycle begins at 8.9, so 9.0 falls inside its 0.5 s wait, before the hand glides
    // again.
    At(opened, 9.0);  // 7 + 1.9: the next cycle is back over the tray
    EXPECT_EQ(Position(), start);
    EXPECT_TRUE(Shown());
}

TEST_F(HandPointTest, TouchHidesTheHandUntilSevenSecondsAfterTheRelease) {
    At(opened, 7.7);
    ASSERT_TRUE(Shown());
    harness.Press({1800, 900});
    EXPECT_FALSE(Shown());
    harness.StepSeconds(2);
    EXPECT_FALSE(Shown());
    harness.Release();
    const double released = Engine::Time::unscaledTime();
    At(released, 6.9);
    EXPECT_FALSE(Shown());
    At(released, 7.1);
    EXPECT_TRUE(Shown());
}

TEST_F(HandPointTest, SecondReleaseRestartsTheWait) {
    // Without a restart the hand would appear about 3 s after this second tap, well before the 6.9
    // s check.
    At(opened, 4);
    harness.Tap({1800, 900});
    const double second = Engine::Time::unscaledTime();
    At(second, 6.9);
    EXPECT_FALSE(Shown());
    At(second, 7.1);
    EXPECT_TRUE(Shown());
}

TEST_F(HandPointTest, RealTimeWaitsRunWhileTheGameIsPaused_TheGlideDoesNot) {
    Engine::Time::SetTimeScale(0);
    At(opened, 7.1);
    EXPECT_TRUE(Shown());
    At(opened, 7.7);  // the 0.5 s wait is over: the fade-in has begun and stands still
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    At(opened, 10);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    EXPECT_EQ(Position(), start);
    Engine::Time::SetTimeScale(1);
    // Longer than the 0.2 s fade-in, which resumes now that game time runs again.
    harness.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
}

TEST_F(HandPointTest, WithTapToPlaceTheHandTapsThePieceThenItsPlace) {
    GameManager::Ins()->SetTapToPlace(true);
    ExpectTapsAtTrayThenBoard(/*pressed=*/true);
}

TEST_F(HandPointTest, WithCalmMotionTheHandOnlyFadesOverThePieceThenItsPlace) {
    CornerSettings calm = GameManager::Ins()->Corner();
    calm.reducedMotion = true;
    GameManager::Ins()->SetCorner(calm);
    ExpectTapsAtTrayThenBoard(/*pressed=*/false);
}

}  // namespace

namespace {

using namespace PlayTesting;

class MisplacedPieceHandTest : public PlayScreenTest,
                               public ::testing::WithParamInterface<PictureAt> {};

// Hidden Shape and Special Mode keep a missed piece where it was dropped: with every piece on
// another one's place the tray is empty, and the hand must show the way from a misplaced piece
// (the first by id) to its own place, again at each cycle.
TEST_P(MisplacedPieceHandTest, HandGlidesFromAMisplacedPieceToItsPlace) {
    StartGame(ProgressWithSpecialOpen());
    ASSERT_NE(Open(GetParam()), nullptr);
    const std::vector<int> ids = OfferedIds();
    ASSERT_GE(ids.size(), 2u);
    double released = 0;  // the last release arms the hand
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int other = ids[(i + 1) % ids.size()];
        DragTo(ids[i], ScreenOf(Target(other)->transform()));
        released = Engine::Time::unscaledTime();
        harness.StepSeconds(0.5);
    }
    for (int id : ids) ASSERT_FALSE(InTray(id)) << "piece " << id << " snapped or went back";
    ASSERT_EQ(Screen()->CountItem(), static_cast<int>(ids.size()));

    Engine::UI::Image* hand = Screen()->Hand()->Picture();
    const auto world = [](const Engine::UI::Image* image) {
        return image->transform()->position().xy();
    };
    const auto at = [&](double seconds) {
        harness.RunUntil([&] { return Engine::Time::unscaledTime() - released >= seconds; }, 30);
    };
    for (double cycle : {7.1, 9.0}) {
        SCOPED_TRACE(cycle);
        at(cycle);
        ASSERT_TRUE(hand->gameObject()->ActiveSelf());
        EXPECT_NEAR(Engine::Vector2::Distance(world(hand), world(Piece(ids[0]))), 0, 0.01f);
        at(cycle + 1.65);  // waited 0.5, faded in 0.2, glided 1
        EXPECT_NEAR(Engine::Vector2::Distance(world(hand), world(Target(ids[0]))), 0, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(HiddenModes, MisplacedPieceHandTest, ::testing::Values(kHouse, kPark),
                         [](const auto& info) { return std::string(info.param.sprite); });

}  // namespace
