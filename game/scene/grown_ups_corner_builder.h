#pragma once
// Builds the grown-ups' corner under the canvas, hidden, on the screen's safe area:
//   GrownUpsCorner/box/{title, exitBtn,
//       tapToPlaceBtn, reducedMotionBtn, highContrastBtn, biggerPiecesBtn, childLockBtn
//           (each beside its label: tapToPlaceLabel, ...),
//       musicBtns_0..3, effectsBtns_0..3, playTimeBtns_0..3 (beside musicLabel, effectsLabel,
//           playTimeLabel), dataTxt, privacyBtn, termBtn}
// The left column holds the switches, the right one the steps, one row each. The right column's
// fourth row (GrownUpsCornerLayout::kLanguageRow) is kept free for a language choice: a game
// that speaks several languages puts its row there. Thread safety: main thread only.
#include "engine/core/math.h"

namespace Engine {
class GameObject;
}
class GrownUpsCorner;

namespace GrownUpsCornerLayout {
/// Height of the box's rows and the middle of the first, reference pixels from the box's centre.
constexpr float kRowHeight = 135;
constexpr float kFirstRowY = 240;  // under the box's title band
/// The free row of the right column for a language choice (0 is the first row).
constexpr int kLanguageRow = 3;
/// The middle of the right column's row `row`.
constexpr Engine::Vector2 RightRow(int row) {
    return {450, kFirstRowY - kRowHeight * static_cast<float>(row)};
}
}  // namespace GrownUpsCornerLayout

/// Creates the corner (hidden) under `canvas`.
GrownUpsCorner* BuildGrownUpsCorner(Engine::GameObject* canvas);
