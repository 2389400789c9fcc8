// The parents' gate: the question's answers, the correct and the wrong paths with real taps, and
// how often random taps get through.
#include "game/panel/question_panel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"
#include "game/panel/answer_btn.h"
#include "game/scene/question_panel_builder.h"
#include "tests/engine/ui/ui_scene.h"

namespace {

constexpr Engine::Color kGreen{0, 1, 0, 1};
constexpr Engine::Color kRed{1, 0, 0, 1};

std::string AnswerPath(int index) {
    return "Canvas/QuestionPanel/box/answerBtns_" + std::to_string(index);
}

class QuestionPanelTest : public ::testing::Test {
protected:
    QuestionPanelTest() {
        Engine::Tweens::Install();
        panel = BuildQuestionPanel(Engine::UiScene::MakeCanvas());
    }
    ~QuestionPanelTest() override {
        Engine::Tweens::KillAll();
        Engine::Tweens::Uninstall();
    }

    // Shows the panel guarding a counter.
    void Open() {
        panel->gameObject()->SetActive(true);
        panel->AskFor([this] { ++unlocked; });
        harness.StepFrame();
    }
    bool Shown() const { return panel->gameObject()->ActiveSelf(); }
    std::string Shown(const Engine::ObjectRef<Engine::UI::Text>& text) const {
        return text->gameObject()->ActiveSelf() ? text->text() : std::string("(hidden)");
    }
    std::string AnswerAt(int index) const { return panel->answerBtns[index]->AnswerText(); }
    int CorrectIndex() const {
        for (int i = 0; i < static_cast<int>(panel->answerBtns.size()); ++i) {
            if (AnswerAt(i) == std::to_string(panel->Result())) return i;
        }
        return -1;
    }
    int WrongIndex() const { return CorrectIndex() == 0 ? 1 : 0; }
    void TapAnswer(int index) { ASSERT_TRUE(harness.Tap(AnswerPath(index))); }

    Engine::UiHarness harness{7};
    QuestionPanel* panel = nullptr;
    int unlocked = 0;
};

TEST_F(QuestionPanelTest, OffersTwentyAnswersEachATapTarget) {
    Open();
    ASSERT_EQ(panel->answerBtns.size(), static_cast<std::size_t>(kQuestionAnswerCount));
    for (int i = 0; i < kQuestionAnswerCount; ++i) {
        auto* rect = Engine::RectTransform::Of(harness.Find(AnswerPath(i)));
        EXPECT_GE(rect->Size().x, 120.0f) << i;
        EXPECT_GE(rect->Size().y, 120.0f) << i;
    }
}

TEST_F(QuestionPanelTest, CorrectAnswerClosesThePanelAndUnlocksOnce) {
    Open();
    const int correct = CorrectIndex();
    ASSERT_GE(correct, 0);
    TapAnswer(correct);
    EXPECT_EQ(unlocked, 1);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(panel->Confirm());
    EXPECT_EQ(panel->notifycationTxt->text(), "Correct Answer");
    EXPECT_EQ(panel->notifycationTxt->color(), kGreen);
    EXPECT_EQ(panel->resultTxt->text(), std::to_string(panel->Result()));
}

TEST_F(QuestionPanelTest, WrongAnswerShowsItsVerdictThenANewQuestion) {
    Open();
    const int wrong = WrongIndex();
    const std::string chosen = AnswerAt(wrong);
    TapAnswer(wrong);
    EXPECT_FALSE(panel->Confirm());
    EXPECT_EQ(Shown(panel->notifycationTxt), "Incorrect Answer");
    EXPECT_EQ(panel->notifycationTxt->color(), kRed);
    EXPECT_EQ(Shown(panel->resultTxt), chosen);
    EXPECT_EQ(panel->Count(), 0) << "a wrong answer counts when its verdict ends";

    // While the verdict shows, no answer of the same question is taken, not even the right one.
    TapAnswer(CorrectIndex());
    EXPECT_EQ(unlocked, 0);
    EXPECT_TRUE(Shown());

    harness.StepSeconds(QuestionPanel::kWrongVerdictSeconds);
    EXPECT_EQ(panel->Count(), 1);
    EXPECT_TRUE(panel->TakesAnswers());
    EXPECT_EQ(Shown(panel->notifycationTxt), "(hidden)");
    EXPECT_EQ(Shown(panel->resultTxt), "(hidden)");
    EXPECT_TRUE(Shown());
}

TEST_F(QuestionPanelTest, VerdictRunsOnRealTime) {
    Open();
    Engine::Time::SetTimeScale(0);
    TapAnswer(WrongIndex());
    harness.StepSeconds(QuestionPanel::kWrongVerdictSeconds);
    Engine::Time::SetTimeScale(1);
    EXPECT_EQ(panel->Count(), 1);
}

TEST_F(QuestionPanelTest, ThirdWrongAnswerClosesWithoutUnlocking) {
    Open();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(Shown()) << attempt;
        TapAnswer(WrongIndex());
        harness.StepSeconds(QuestionPanel::kWrongVerdictSeconds);
        EXPECT_EQ(panel->Count(), attempt);
    }
    EXPECT_FALSE(Shown());
    EXPECT_EQ(unlocked, 0);

    // Shown again: three fresh tries and a question ready.
    Open();
    EXPECT_EQ(panel->Count(), 0);
    EXPECT_TRUE(panel->TakesAnswers());
    TapAnswer(WrongIndex());
    harness.StepSeconds(QuestionPanel::kWrongVerdictSeconds);
    EXPECT_TRUE(Shown());
}

TEST_F(QuestionPanelTest, ClosingDropsThePendingVerdictAndWhatWasGuarded) {
    Open();
    TapAnswer(WrongIndex());
    ASSERT_TRUE(harness.Tap("Canvas/QuestionPanel/box/backBtn"));
    EXPECT_FALSE(Shown());

    // Reopened without a guarded action: the old verdict does not count, and a correct answer
    // unlocks nothing that was asked for before.
    panel->gameObject()->SetActive(true);
    harness.StepSeconds(2 * QuestionPanel::kWrongVerdictSeconds);
    EXPECT_EQ(panel->Count(), 0);
    TapAnswer(CorrectIndex());
    EXPECT_FALSE(Shown());
    EXPECT_EQ(unlocked, 0);
}

// Reads "a x b = ".
bool Factors(const std::string& question, int* a, int* b) {
    return std::sscanf(question.c_str(), "%d x %d = ", a, b) == 2 &&
           question == std::to_string(*a) + " x " + std::to_string(*b) + " = ";
}

TEST_F(QuestionPanelTest, AnswersOfferTheProductOnceAmongWrongCandidates) {
    Open();
    struct Known {
        int a, b;
        std::vector<std::string> firstFour;  // with the product where it was placed
    };
    // The first four candidates of two questions: 3 x 4 (10, 6, 0, -8) and 4 x 1 (6, 6, 1, 0;
    // the third is 4 = the product, so 1).
    const std::vector<Known> known = {{3, 4, {"10", "6", "0", "-8"}}, {4, 1, {"6", "6", "1", "0"}}};
    std::vector<bool> seen(known.size(), false);
    for (int draw = 0; draw < 3000; ++draw) {
        panel->GetQuestion();
        int a = 0, b = 0;
        ASSERT_TRUE(Factors(panel->questionTxt->text(), &a, &b)) << panel->questionTxt->text();
        ASSERT_GE(a, 0);
        ASSERT_LE(a, 10);
        ASSERT_GE(b, 0);
        ASSERT_LE(b, 10);
        ASSERT_EQ(panel->Result(), a * b);
        int correctCount = 0;
        for (int i = 0; i < kQuestionAnswerCount; ++i) {
            if (AnswerAt(i) == std::to_string(a * b)) ++correctCount;
            EXPECT_EQ(panel->answerBtns[i]->Question(), std::to_string(a * b));
        }
        ASSERT_EQ(correctCount, 1) << a << " x " << b;
        for (std::size_t k = 0; k < known.size(); ++k) {
            if (known[k].a != a || known[k].b != b) continue;
            seen[k] = true;
            for (int i = 0; i < 4; ++i) {
                if (i == CorrectIndex()) continue;
                EXPECT_EQ(AnswerAt(i), known[k].firstFour[i]) << a << " x " << b << " at " << i;
            }
        }
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

// A toddler's taps: one every few frames, at random answers or at random points of the screen,
// until the panel closes. Returns the share of tries that got through.
double PassRate(Engine::UiHarness& harness, QuestionPanel* panel, bool anywhere, int tries) {
    int passed = 0;
    for (int t = 0; t < tries; ++t) {
        bool unlocked = false;
        panel->gameObject()->SetActive(true);
        panel->AskFor([&unlocked] { unlocked = true; });
        harness.StepFrame();
        for (int tap = 0; tap < 400 && panel->gameObject()->ActiveSelf(); ++tap) {
            if (anywhere) {
                harness.Tap(Engine::Vector2{Engine::Random::Range(0.0f, 1920.0f),
                                            Engine::Random::Range(0.0f, 1080.0f)});
            } else {
                harness.Tap(AnswerPath(Engine::Random::Range(0, kQuestionAnswerCount)));
            }
            harness.StepFrames(2);
        }
        panel->gameObject()->SetActive(false);
        if (unlocked) ++passed;
    }
    return static_cast<double>(passed) / tries;
}

TEST_F(QuestionPanelTest, RandomTapsRarelyPass) {
    // One answer per question and three questions: 1 - (19/20)^3 = 14.3% for taps on answers;
    // taps anywhere also hit the back button and the empty box, which end or waste a try.
    constexpr int kTries = 120;
    const double onAnswers = PassRate(harness, panel, /*anywhere=*/false, kTries);
    const double anywhere = PassRate(harness, panel, /*anywhere=*/true, kTries);
    RecordProperty("pass_rate_taps_on_answers", std::to_string(onAnswers));
    RecordProperty("pass_rate_taps_anywhere", std::to_string(anywhere));
    std::printf("random taps pass: on answers %.3f, anywhere %.3f (%d tries each)\n", onAnswers,
                anywhere, kTries);
    EXPECT_GT(onAnswers, 0.07);
    EXPECT_LT(onAnswers, 0.22);
    EXPECT_LT(anywhere, onAnswers);
}

}  // namespace
