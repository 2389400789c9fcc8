#pragma once
// Builds the grown-ups' corner under the canvas, hidden, on the screen's safe area:
//   GrownUpsCorner/box/{title, exitBtn,
//       tapToPlaceBtn, reducedMotionBtn, highContrastBtn, biggerPiecesBtn, childLockBtn,
//           languageBtn (each beside its label: tapToPlaceLabel, ..., languageLabel),
//       musicBtns_0..3, effectsBtns_0..3, playTimeBtns_0..3 (beside musicLabel, effectsLabel,
//           playTimeLabel), dataTxt, privacyBtn, termBtn}
// The left column holds the switches and the language, the right one the steps, then what the
// game keeps and sends, and the links. Its texts are in the language of the game.
// Thread safety: main thread only.
namespace Engine {
class GameObject;
}
class GrownUpsCorner;

/// Creates the corner (hidden) under `canvas`.
GrownUpsCorner* BuildGrownUpsCorner(Engine::GameObject* canvas);
