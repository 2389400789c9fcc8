#include "game/screens/board_tap.h"

#include "game/screens/in_game_content1.h"

void BoardTap::OnPointerClick(Engine::PointerEventData& data) {
    // Only the primary pointer places pieces, as only it drags them.
    if (data.pointerId != 0) return;
    InGameContent1* screen = InGameContent1::instance();
    if (screen && screen->SelectedPiece() >= 0) screen->PlaceSelectedAt(data.position);
}
