#pragma once
// The play screen's template: InGameContent1 with its board frame, tray, preview, drag layer,
// star effect, completion overlay, header and hint hand, laid out on the 1920 x 1080 reference
// canvas (tray and preview in a column on the left, the framed board to the right). The
// template is hidden; the picture list clones it under the navigator's canvas.
// Scale: the board (the frame and everything in it) is drawn at kBoardScale of its reference
// size, and so is the drag layer, so a lifted piece is as large as its place on the board. The
// board and the tray keep to the safe area above the ad banner's band and clear of the header.
// Thread safety: main thread only.

#include "engine/core/math.h"

namespace Engine {
class GameObject;
}

namespace InGameContentBuilder {

/// Scale of the frame (and the board inside it) and of the drag layer.
inline constexpr float kBoardScale = 0.7f;
/// Where the framed board's centre sits, from the centre of the safe area (reference pixels): in
/// the middle of the room below the header, which a notch, a home bar and a banner leave at
/// least 750 high for the 700 of the board.
inline constexpr float kBoardX = 165.0f;
inline constexpr float kBoardY = -85.0f;

/// Smallest and largest star of a snap's burst, reference pixels.
inline constexpr Engine::Vector2 kSnapStarSize{64, 110};

/// Builds the play screen's template under `parent` (hidden) and returns it.
Engine::GameObject* BuildTemplate(Engine::GameObject* parent);

}  // namespace InGameContentBuilder
