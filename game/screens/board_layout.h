#pragma once
// The board's per-frame layout and the tray sizes of named pictures: which wide frames are fitted
// into which box and where the board sits inside them, where the board sits in a square frame,
// and which pieces of the pictures "Moon", "Owl" and "Chicken" are fitted into 213 x 198 in the
// tray. Frames and pictures outside the tables keep their own sizes and the board stays at (0, 0).
// Thread safety: constants and pure functions; any thread.

#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace BoardLayout {

/// A wide frame's box (reference pixels) and the board's local position inside it.
struct WideFrame {
    std::string_view name;
    Engine::Vector2 box;
    Engine::Vector2 boardPosition;
};

/// Layout of a wide frame by its sprite name, or empty for a frame outside the table.
std::optional<WideFrame> WideFrameLayout(std::string_view frameName);
/// The board's local position inside a square frame.
Engine::Vector2 SquareFrameBoardPosition(std::string_view frameName);

/// The box that the named pictures' tray pieces are fitted into.
inline constexpr Engine::Vector2 kNamedPieceBox{213, 198};
/// Whether tray piece `index` of `count` of the picture named `templateName` is fitted into
/// kNamedPieceBox.
bool FitsNamedPieceBox(std::string_view templateName, int index, int count);

}  // namespace BoardLayout
