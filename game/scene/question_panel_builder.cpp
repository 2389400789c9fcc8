#include "game/scene/question_panel_builder.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/panel/answer_btn.h"
#include "game/panel/question_panel.h"
#include "game/scene/panel_layout.h"

namespace {

constexpr int kColumns = 5;
constexpr Engine::Vector2 kAnswerSize{200, 130};
constexpr Engine::Vector2 kAnswerGap{30, 24};
constexpr float kGridCentreY = -120;

AnswerBtn* BuildAnswer(Engine::GameObject* box, int index) {
    const int rows = (kQuestionAnswerCount + kColumns - 1) / kColumns;
    const int col = index % kColumns;
    const int row = index / kColumns;
    const Engine::Vector2 step{kAnswerSize.x + kAnswerGap.x, kAnswerSize.y + kAnswerGap.y};
    const Engine::Vector2 position{(col - (kColumns - 1) * 0.5f) * step.x,
                                   kGridCentreY + ((rows - 1) * 0.5f - row) * step.y};
    Engine::UI::Button* button = PanelLayout::SpriteButton(
        box, "answerBtns_" + std::to_string(index), "answer_button", position, kAnswerSize);
    Engine::UI::TextDef label;
    label.fontSize = 60;
    label.bold = true;
    Engine::UI::NodeDef answerDef = Engine::UI::StretchedNodeDef("answer");
    answerDef.text = label;
    answerDef.raycastTarget = false;
    Engine::GameObject* answer = Engine::UI::CreateNode(button->gameObject(), answerDef);
    auto* answerBtn = button->gameObject()->AddComponent<AnswerBtn>();
    answerBtn->button = button;
    answerBtn->answer = answer->GetComponent<Engine::UI::Text>();
    return answerBtn;
}

}  // namespace

QuestionPanel* BuildQuestionPanel(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Overlay(canvas, "QuestionPanel");
    Engine::GameObject* box = PanelLayout::Box(root, {1300, 1000});

    Engine::UI::TextDef question;
    question.fontSize = 96;
    question.bold = true;
    Engine::UI::TextDef chosen;
    chosen.fontSize = 64;
    chosen.bold = true;
    Engine::UI::TextDef verdict;
    verdict.fontSize = 56;
    verdict.bold = true;

    auto* panel = root->AddComponent<QuestionPanel>();
    panel->questionTxt = PanelLayout::MakeText(box, "questionTxt", question, {0, 375}, {900, 130});
    panel->resultTxt = PanelLayout::MakeText(box, "resultTxt", chosen, {-330, 255}, {300, 90});
    panel->notifycationTxt =
        PanelLayout::MakeText(box, "notifycationTxt", verdict, {150, 255}, {640, 90});
    panel->backBtn = PanelLayout::SpriteButton(box, "backBtn", "btn_back", {-540, 390}, {140, 140});
    for (int i = 0; i < kQuestionAnswerCount; ++i)
        panel->answerBtns.emplace_back(BuildAnswer(box, i));
    return panel;
}
