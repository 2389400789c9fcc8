/*
 * Asks a multiplication question and holds one request, a pair of callbacks, until the answer
 * decides it. AskFor stores the request before the panel is opened; OnEnable then resets the
 * tries, and GetQuestion fills the texts and buttons. OnChooseAnswer judges a tap: a right one
 * goes on to RunGuardedAction, a wrong one to a delayed CountWrongAnswer. Hiding the panel leads
 * to OnDisable, which refuses a request still held.
 */
#include "game/panel/question_panel.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/parental_gate.h"
#include "engine/tween/tweens.h"
#include "game/manager/const.h"
#include "game/manager/texts.h"
#include "game/panel/answer_btn.h"
#include "game/panel/panel_refs.h"

namespace {

constexpr Engine::Color kCorrectColor{0, 1, 0, 1};
constexpr Engine::Color kIncorrectColor{1, 0, 0, 1};

}  // namespace

using PanelRefs::SetShown;

void QuestionPanel::InstallParentalGate() {
    // Looked up at each request: the panel of the game scene loaded now.
    Engine::ParentalGate::SetCheck([](Engine::ParentalGate::Decided decided) {
        auto* panel = PanelRefs::NavigatorPanel<QuestionPanel>(Const::QUESTION_PANEL);
        if (!panel) {
            Engine::Log::Error("QuestionPanel: no question panel to ask a grown-up");
            return decided(false);
        }
        panel->AskGrownUp(std::move(decided));
    });
}

bool QuestionPanel::AskThen(const char* asker, std::function<void()> onCorrect) {
    auto* panel = PanelRefs::NavigatorPanel<QuestionPanel>(Const::QUESTION_PANEL);
    if (!panel) {
        Engine::Log::Error(std::string(asker) + ": no question panel to ask a grown-up");
        return false;
    }
    panel->AskFor(std::move(onCorrect));
    PanelRefs::OpenPanel(Const::QUESTION_PANEL);
    return true;
}

// `decided` gets true from a right answer or false from GiveUp, not both, because each path clears
// the other callback before it calls its own.
void QuestionPanel::AskGrownUp(std::function<void(bool)> decided) {
    AskFor([decided] { decided(true); }, [decided] { decided(false); });
    PanelRefs::OpenPanel(Const::QUESTION_PANEL);
    // Without a navigator to show it nobody can answer: no grown-up passed.
    if (!gameObject()->ActiveInHierarchy()) GiveUp();
}

void QuestionPanel::OnEnable() {
    if (answerBtns.empty()) return;
    count = 0;
    GetQuestion();
}

void QuestionPanel::Start() {
    PanelRefs::Attach(backBtn, [this] { OnBack(); });
    GetQuestion();
}

void QuestionPanel::OnDisable() {
    // A verdict still pending from this showing must not count against the next one.
    m_pendingVerdict.Kill();
    GiveUp();
}

void QuestionPanel::AskFor(std::function<void()> onCorrect, std::function<void()> onGivenUp) {
    // The earlier asker hears its refusal before its callbacks are overwritten; otherwise it would
    // wait for a decision that never comes.
    GiveUp();
    m_onCorrect = std::move(onCorrect);
    m_onGivenUp = std::move(onGivenUp);
}

void QuestionPanel::GiveUp() {
    m_onCorrect = nullptr;
    // The callback is moved out before it is called, so a second GiveUp during or after it finds
    // nothing to run.
    if (std::function<void()> givenUp = std::exchange(m_onGivenUp, nullptr)) givenUp();
}

void QuestionPanel::GetQuestion() {
    SetShown(notifycationTxt, false);
    SetShown(resultTxt, false);
    const int a = Engine::Random::Range(0, level);
    const int b = Engine::Random::Range(0, level);
    if (auto* text = questionTxt.Get())
        text->SetText(std::to_string(a) + " x " + std::to_string(b) + " = ");
    result = a * b;
    const int buttons = static_cast<int>(answerBtns.size());
    const int k = Engine::Random::Range(0, buttons);
    const std::string correct = std::to_string(result);
    for (int i = 0; i < buttons; ++i) {
        AnswerBtn* button = answerBtns[i].Get();
        if (!button) continue;
        // The candidate equals the product exactly when a - b is i + 1. With a = 3 and b = 4 the
        // first two candidates are 2 * 5 = 10 and 1 * 6 = 6, against 12; with a = 5 and b = 4 the
        // first is 4 * 5 = 20, the product itself, and becomes 17.
        int wrong = (a - 1 - i) * (b + 1 + i);
        if (wrong == result) wrong -= 3;
        button->AssignAnswer(i, i == k ? correct : std::to_string(wrong));
        button->AssignQuestion(correct);
    }
    SetAnswersInteractable(true);
}

void QuestionPanel::OnChooseAnswer(int idx, const std::string& answer) {
    if (!m_takesAnswers) return;
    if (idx < 0 || idx >= static_cast<int>(answerBtns.size()) || !answerBtns[idx]) {
        Engine::Log::Error("QuestionPanel: no answer button " + std::to_string(idx));
        return;
    }
    SetAnswersInteractable(false);
    if (auto* text = resultTxt.Get()) text->SetText(answer);
    if (answerBtns[idx]->ConfirmReult()) {
        confirm = true;
        if (auto* text = notifycationTxt.Get()) {
            text->SetText(Texts::Tr("Correct Answer"));
            text->SetColor(kCorrectColor);
        }
        RunGuardedAction();
    } else {
        confirm = false;
        if (auto* text = notifycationTxt.Get()) {
            text->SetText(Texts::Tr("Incorrect Answer"));
            text->SetColor(kIncorrectColor);
        }
        // The handle is kept so that OnDisable can cancel the call; ignoring the time scale lets
        // the verdict run out even while game time is stopped.
        m_pendingVerdict = Engine::Tweens::DelayedCall(
            kWrongVerdictSeconds, [this] { CountWrongAnswer(); }, /*ignoreTimeScale=*/true);
    }
    SetShown(notifycationTxt, true);
    SetShown(resultTxt, true);
}

void QuestionPanel::RunGuardedAction() {
    // Hiding gives the request up, so take it first.
    std::function<void()> action = std::exchange(m_onCorrect, nullptr);
    // Cleared as well, because OnBack leads to OnDisable and GiveUp, which would otherwise report
    // a refusal for an answer that was right.
    m_onGivenUp = nullptr;
    OnBack();
    if (!action) {
        Engine::Log::Warning("QuestionPanel: a correct answer with nothing to unlock");
        return;
    }
    action();
}

void QuestionPanel::CountWrongAnswer() {
    ++count;
    // With the limit at 3, counts 1 and 2 only bring a new question; the third hides the panel,
    // which also gives up the request. `count` keeps its value until OnEnable sets it to 0.
    if (count >= numberWrongQuestion) OnBack();
    GetQuestion();
}

void QuestionPanel::OnBack() {
    gameObject()->SetActive(false);
}

void QuestionPanel::SetAnswersInteractable(bool interactable) {
    // OnChooseAnswer tests this flag itself, so a call that does not come through a disabled
    // button is dropped too.
    m_takesAnswers = interactable;
    for (const auto& answerBtn : answerBtns) {
        AnswerBtn* btn = answerBtn.Get();
        if (auto* button = btn ? btn->button.Get() : nullptr) button->SetInteractable(interactable);
    }
}
