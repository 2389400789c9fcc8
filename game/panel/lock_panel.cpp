/*
 * Attaches the exit button on start, so that a tap raises GameManager::OnBack.
 */
#include "game/panel/lock_panel.h"

#include "game/manager/game_manager.h"
#include "game/panel/panel_refs.h"

void LockPanel::Start() {
    PanelRefs::Attach(exitBtn, [this] { OnExit(); });
}

void LockPanel::OnExit() {
    GameManager::OnBack.Raise();
}
