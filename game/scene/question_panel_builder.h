#pragma once
// Builds the parental question overlay under the canvas, hidden:
//   QuestionPanel/box/{questionTxt, resultTxt, notifycationTxt, backBtn, answerGrid,
//                      answerBtns_0 .. answerBtns_19}
// Each answer is its number (the text is the answer's button and tap area) over a cell of the
// grid image.
// Twenty answers in five columns and four rows: a random tap on an answer passes one question
// in twenty.
// Thread safety: main thread only.
namespace Engine {
class GameObject;
}
class QuestionPanel;

/// Number of answers the question offers.
constexpr int kQuestionAnswerCount = 20;

/// Creates the panel (hidden) under `canvas`.
QuestionPanel* BuildQuestionPanel(Engine::GameObject* canvas);
