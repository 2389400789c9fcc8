// The play-time limit in the real game: once the time a grown-up set is up, the picture being
// played may be finished; then the break screen comes, takes the back key and every tap, and only
// a grown-up's answer to the parental question leaves it and starts the count again.
#include "game/screens/play_time_limit.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "game/manager/corner_settings.h"
#include "game/panel/answer_btn.h"
#include "game/panel/question_panel.h"
#include "tests/game/screens/play_screen_fixture.h"

namespace {

using namespace PlayTesting;

// Starts each test on a running game with a ten-minute limit, so the step lengths in the tests are
// measured against 600 seconds unless a test changes the limit.
class PlayTimeLimitTest : public PlayScreenTest {
protected:
    void SetUp() override {
        StartGame();
        CornerSettings corner;
        corner.playMinutes = 10;
        GameManager::Ins()->SetCorner(corner);
    }
    bool BreakShown() {
        const Engine::GameObject* panel = harness.Find("Canvas/BreakPanel");
        return panel && panel->ActiveInHierarchy();
    }
    // Compares each button's text with the question's result and taps the match by its index,
    // which is also the number in the button's object name. FAIL only leaves this helper; the
    // calling test runs on, and its next check on the break fails too.
    void AnswerRight() {
        auto* question =
            GUIManager::instance()->Panel(Const::QUESTION_PANEL)->GetComponent<QuestionPanel>();
        for (int i = 0; i < static_cast<int>(question->answerBtns.size()); ++i) {
            if (question->answerBtns[i]->AnswerText() != std::to_string(question->Result()))
                continue;
            Tap("Canvas/QuestionPanel/box/answerBtns_" + std::to_string(i));
            return;
        }
        FAIL() << "no right answer";
    }
};

TEST_F(PlayTimeLimitTest, ThePictureUnderwayIsFinishedThenOnlyAGrownUpEndsTheBreak) {
    ASSERT_NE(Open(kOwl), nullptr);
    Place(OfferedIds().front());
    // 605 seconds is five past the limit, with one piece placed and the picture still unfinished.
    harness.StepSeconds(10 * 60 + 5);
    EXPECT_FALSE(BreakShown()) << "the picture being played is not cut short";
    PlaceAll();
    // The screen may already be gone or still completing; either counts as finished.
    ASSERT_TRUE(
        harness.RunUntil([&] { return Screen() == nullptr || Screen()->IsCompleting(); }, 5));
    // Stops half a second short of the settle time; the next step of one second ends half a second
    // past it.
    harness.StepSeconds(PlayTimeLimit::kSettleSeconds - 0.5);
    EXPECT_FALSE(BreakShown()) << "the finished picture is shown for a moment first";
    harness.StepSeconds(1.0);
    ASSERT_TRUE(BreakShown());
    EXPECT_TRUE(harness.Find("Canvas/SuccesPanel")->ActiveInHierarchy());

    harness.Back();
    harness.StepFrames(2);
    EXPECT_TRUE(BreakShown()) << "back does not leave the break";
    EXPECT_FALSE(Engine::Application::QuitRequested());
    ASSERT_TRUE(harness.Tap("Canvas/SuccesPanel/mainPage/nextBtn"));
    EXPECT_TRUE(BreakShown()) << "nothing beneath takes a tap";

    Tap("Canvas/BreakPanel/box/grownUpsBtn");
    ASSERT_TRUE(harness.Find("Canvas/QuestionPanel")->ActiveInHierarchy());
    AnswerRight();
    EXPECT_FALSE(BreakShown());
    // Without a restart the count would still stand above 600 seconds.
    EXPECT_LT(PlayTimeLimit::Instance()->PlayedSeconds(), 1.0);
}

TEST_F(PlayTimeLimitTest, OnTheMenusTheBreakComesOnceTheTimeIsUpAndAChangedLimitCountsAfresh) {
    harness.StepSeconds(5 * 60);
    CornerSettings corner = GameManager::Ins()->Corner();
    corner.playMinutes = 20;
    GameManager::Ins()->SetCorner(corner);
    // 5 and 19 minutes make 24 in all, past the new limit of 20, so the break stays away only if
    // the change restarted the count. The next step brings the new count to 20 minutes plus the
    // settle time and a tenth of a second.
    harness.StepSeconds(19 * 60);
    EXPECT_FALSE(BreakShown());
    harness.StepSeconds(60 + PlayTimeLimit::kSettleSeconds + 0.1);
    EXPECT_TRUE(BreakShown());
}

}  // namespace
