#pragma once
// Builds the parental question overlay under the canvas, hidden:
//   QuestionPanel/box/{questionTxt, resultTxt, notifycationTxt, backBtn,
//                      answerBtns_0 .. answerBtns_19 (each with its text "answer")}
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
