#pragma once
// AnswerBtn: one answer of the parental question. It shows a number, knows the correct product
// as text (`question`) and, when tapped, judges its own answer and hands it to the QuestionPanel
// above it. Attaches OnButtonClick to its button on its first frame.
// Thread safety: main thread only.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class AnswerBtn : public Engine::NeverCloned<AnswerBtn> {
public:
    /// The answer's button (scene data).
    Engine::ObjectRef<Engine::UI::Button> button;
    /// The answer shown (scene data).
    Engine::ObjectRef<Engine::UI::Text> answer;

    /// Checks the answer and reports it to the question panel.
    void OnButtonClick();
    /// Sets m_confirmReult: whether the shown answer is the correct product.
    void CheckAnswer();
    /// Shows `answer_` and takes position `id_`.
    void AssignAnswer(int id_, const std::string& answer_);
    /// Sets the correct product, in decimal.
    void AssignQuestion(const std::string& question_);

    /// Position in the panel's answer list.
    int Id() const { return id; }
    /// Whether the answer was the correct one at the last tap.
    bool ConfirmReult() const { return m_confirmReult; }
    /// The answer shown now.
    std::string AnswerText() const;
    /// The correct product, in decimal.
    const std::string& Question() const { return question; }

    void Start() override;

private:
    int id = 0;
    bool m_confirmReult = false;
    std::string question;
};
