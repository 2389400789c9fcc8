/*
 * Compares the shown number with the correct product as text on a tap, then passes the position
 * and the text to the QuestionPanel among its parents.
 */
#include "game/panel/answer_btn.h"

#include "game/panel/panel_refs.h"
#include "game/panel/question_panel.h"

void AnswerBtn::Start() {
    PanelRefs::Attach(button, [this] { OnButtonClick(); });
}

void AnswerBtn::OnButtonClick() {
    // Runs before the panel is told, so ConfirmReult is already current inside OnChooseAnswer.
    CheckAnswer();
    if (auto* panel = GetComponentInParent<QuestionPanel>())
        panel->OnChooseAnswer(id, AnswerText());
}

void AnswerBtn::CheckAnswer() {
    // No question yet (empty texts) is never a correct answer.
    m_confirmReult = !question.empty() && AnswerText() == question;
}

void AnswerBtn::AssignAnswer(int id_, const std::string& answer_) {
    id = id_;
    if (auto* text = answer.Get()) text->SetText(answer_);
}

void AnswerBtn::AssignQuestion(const std::string& question_) {
    question = question_;
}

std::string AnswerBtn::AnswerText() const {
    auto* text = answer.Get();
    return text ? text->text() : std::string();
}
