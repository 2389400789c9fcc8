#include "game/scene/question_panel_builder.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/modal_back_key.h"
#include "engine/ui/text.h"
#include "game/panel/answer_btn.h"
#include "game/panel/question_panel.h"
#include "game/scene/panel_layout.h"

namespace {

// Above every ad drawn over the game: the in-house formats (21000) and the ad network's (30000).
constexpr int kOverAdsSortingOrder = 32000;
constexpr int kColumns = 5;
constexpr Engine::Vector2 kAnswerSize{200, 130};
constexpr Engine::Vector2 kAnswerGap{30, 24};
constexpr int kRows = (kQuestionAnswerCount + kColumns - 1) / kColumns;
constexpr float kGridCentreY = -120;

// The cells' position in the grid sprite ("answer_grid"), centred on the grid.
Engine::Vector2 CellPosition(int index) {
    const int col = index % kColumns;
    const int row = index / kColumns;
    const Engine::Vector2 step{kAnswerSize.x + kAnswerGap.x, kAnswerSize.y + kAnswerGap.y};
    return {(col - (kColumns - 1) * 0.5f) * step.x,
            kGridCentreY + ((kRows - 1) * 0.5f - row) * step.y};
}

// An answer is its number over a cell of the grid sprite: the text is the button's graphic and
// tap area, so the twenty answers draw twenty textures over one grid.
AnswerBtn* BuildAnswer(Engine::GameObject* box, int index) {
    Engine::UI::NodeDef def;
    def.name = "answerBtns_" + std::to_string(index);
    def.position = CellPosition(index);
    def.size = kAnswerSize;
    Engine::UI::TextDef label;
    label.fontSize = 60;
    label.bold = true;
    def.text = label;
    Engine::UI::Button* button = PanelLayout::MakeButton(box, def);
    auto* answerBtn = button->gameObject()->AddComponent<AnswerBtn>();
    answerBtn->button = button;
    answerBtn->answer = button->GetComponent<Engine::UI::Text>();
    return answerBtn;
}

}  // namespace

QuestionPanel* BuildQuestionPanel(Engine::GameObject* canvas) {
    // It opens over the settings panel, the shop, and a full-screen ad whose link a child
    // tapped: so it draws on a canvas of its own above the ads and takes the back key from them,
    // and dims what lies below, whose own buttons (a back arrow) must not read as its own.
    Engine::GameObject* root = PanelLayout::Overlay(canvas, "QuestionPanel");
    auto* own = root->AddComponent<Engine::Canvas>();
    own->SetOverrideSorting(true);
    own->SetSortingOrder(kOverAdsSortingOrder);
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
    root->AddComponent<Engine::UI::ModalBackKey>([panel] { panel->OnBack(); });
    QuestionPanel::InstallParentalGate();
    panel->questionTxt = PanelLayout::MakeText(box, "questionTxt", question, {0, 375}, {900, 130});
    panel->resultTxt = PanelLayout::MakeText(box, "resultTxt", chosen, {-330, 255}, {300, 90});
    panel->notifycationTxt =
        PanelLayout::MakeText(box, "notifycationTxt", verdict, {150, 255}, {640, 90});
    // Beside the box's top left corner, clear of the star art of its header band.
    panel->backBtn = PanelLayout::SpriteButton(box, "backBtn", "btn_back", {-745, 424}, {140, 140});
    const Engine::Vector2 grid{kColumns * kAnswerSize.x + (kColumns - 1) * kAnswerGap.x,
                               kRows * kAnswerSize.y + (kRows - 1) * kAnswerGap.y};
    PanelLayout::MakeImage(box, "answerGrid", "answer_grid", {0, kGridCentreY}, grid);
    for (int i = 0; i < kQuestionAnswerCount; ++i)
        panel->answerBtns.emplace_back(BuildAnswer(box, i));
    return panel;
}
