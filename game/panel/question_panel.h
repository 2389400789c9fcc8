#pragma once
// QuestionPanel: the parents' gate. It asks "a x b = " with a and b drawn from 0 to level - 1 and
// offers one answer per AnswerBtn, the correct product at a random place and a wrong candidate
// (a - 1 - i) * (b + 1 + i) everywhere else (3 less when it would be the product). A correct
// answer closes the panel and then runs what the gate guards, the action given to AskFor (the
// shop's OnBuying, the settings panel's privacy link); with none given it only closes. A wrong
// answer shows its verdict for 1.5 s of real time, then counts; the numberWrongQuestion-th counted
// wrong answer closes the panel; either way a new question follows. One answer per question: from a
// tap until the next question the answer buttons do not react, so tapping every answer of one
// question in a row cannot pass the gate. Hiding the panel drops the pending verdicts and the
// guarded action (telling whoever asked that no grown-up passed), so each showing starts with
// fresh tries. The panel is the game's Engine::ParentalGate: every address that leaves the game
// (ads, cross-promotion, the privacy and terms pages) opens only after it. It draws on a canvas
// of its own above the full-screen ads, whose links it guards, and takes the back key from them
// while shown. Thread safety: main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class AnswerBtn;

class QuestionPanel : public Engine::NeverCloned<QuestionPanel> {
public:
    /// Seconds of real time a wrong verdict stays before it counts and a new question comes.
    static constexpr float kWrongVerdictSeconds = 1.5f;

    /// Closes the panel (scene data).
    Engine::ObjectRef<Engine::UI::Button> backBtn;
    /// The answers offered; their number is the number of answers (scene data).
    std::vector<Engine::ObjectRef<AnswerBtn>> answerBtns;
    /// The question (scene data).
    Engine::ObjectRef<Engine::UI::Text> questionTxt;
    /// The answer just chosen (scene data).
    Engine::ObjectRef<Engine::UI::Text> resultTxt;
    /// The verdict (scene data).
    Engine::ObjectRef<Engine::UI::Text> notifycationTxt;
    /// Exclusive upper bound of both factors.
    int level = 11;
    /// Wrong answers after which the panel closes.
    int numberWrongQuestion = 3;

    /// What the next correct answer unlocks, and what runs when the panel hides without one
    /// (both forgotten when it hides; an earlier request still waiting is given up).
    void AskFor(std::function<void()> onCorrect, std::function<void()> onGivenUp = nullptr);
    /// Makes a new question.
    void GetQuestion();
    /// Judges the answer of the button at `idx`.
    void OnChooseAnswer(int idx, const std::string& answer);
    /// Hides the panel.
    void OnBack();

    /// True after a correct answer, false after a wrong one.
    bool Confirm() const { return confirm; }
    /// The correct product of the question shown.
    int Result() const { return result; }
    /// Wrong answers counted since the panel was last shown.
    int Count() const { return count; }
    /// Whether the answer buttons take a tap now (false while a verdict is shown).
    bool TakesAnswers() const { return m_takesAnswers; }

    /// Makes the navigator's question panel the game's Engine::ParentalGate check.
    static void InstallParentalGate();
    /// Shows the navigator's question panel, which runs `onCorrect` after a right answer; false
    /// (logged for `asker`) when there is no question panel to ask.
    static bool AskThen(const char* asker, std::function<void()> onCorrect);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void AskGrownUp(std::function<void(bool)> decided);
    void GiveUp();
    void SetAnswersInteractable(bool interactable);
    void CountWrongAnswer();
    void RunGuardedAction();

    int result = 0;
    bool confirm = false;
    int count = 0;
    bool m_takesAnswers = false;
    std::function<void()> m_onCorrect;
    std::function<void()> m_onGivenUp;
    Engine::Tween m_pendingVerdict;
};
