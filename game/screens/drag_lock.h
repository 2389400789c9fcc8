#pragma once
// The board's one drag lock, kept by the GameManager: while a piece is held or flying to its
// place, no other piece may be picked up or tapped into place. Main thread only.
#include "game/manager/game_manager.h"

namespace DragLock {

/// True when a piece may be taken (always, where no GameManager exists, as in a bare scene).
inline bool IsOpen() {
    const GameManager* game = GameManager::Ins();
    return !game || game->DragIngame();
}

/// Opens or closes the lock.
inline void Set(bool open) {
    if (GameManager* game = GameManager::Ins()) game->SetDragIngame(open);
}

}  // namespace DragLock
