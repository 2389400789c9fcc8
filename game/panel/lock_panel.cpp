#include "game/panel/lock_panel.h"

#include "game/panel/panel_refs.h"

void LockPanel::Start() {
    PanelRefs::Attach(exitBtn, [this] { OnExit(); });
}

// The notice is an overlay: going back a screen would change what lies under it and leave the
// notice up.
void LockPanel::OnExit() {
    gameObject()->SetActive(false);
}
