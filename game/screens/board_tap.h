#pragma once
// BoardTap: on the play screen's board, it hands a tap to the play screen, which sends the piece
// lifted by tap-to-place to its place. Taps on the board's places bubble up to it.
// Thread safety: main thread only.

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

class BoardTap : public Engine::Cloneable<BoardTap>, public Engine::IPointerClickHandler {
public:
    void OnPointerClick(Engine::PointerEventData& data) override;
};
