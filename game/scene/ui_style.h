#pragma once
// The looks every screen builder shares, at the 1920x1080 reference: a child of three taps
// targets of at least 150 px, reads few words in large type, and finds the header's buttons in
// the same places on every screen.
// Thread safety: constants.

#include "engine/core/math.h"

namespace UiStyle {

/// Dark plum of titles and captions, readable on every background.
constexpr Engine::Color kInk{0.24f, 0.15f, 0.36f, 1};
/// Height of the header bar.
constexpr float kHeaderHeight = 170;
/// Side of the header's round buttons (their art is 160 px).
constexpr float kHeaderButton = 150;
/// Gap between the header's buttons and from the safe area's edge.
constexpr float kHeaderGap = 24;
/// Header title type size.
constexpr int kTitleSize = 84;
/// Caption type size under a big choice.
constexpr int kCaptionSize = 72;
/// Side of a mode choice.
constexpr float kModeChoice = 500;
/// Side of a topic button.
constexpr float kTopicButton = 360;
/// Side of the home play button.
constexpr float kPlayButton = 360;
/// Scale of the picture list's grid (its cells are laid out at 600 x 550).
constexpr float kPictureGridScale = 0.78f;

}  // namespace UiStyle
