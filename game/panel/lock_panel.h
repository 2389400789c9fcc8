#pragma once
// LockPanel: a notice with an exit button that closes it, leaving the screen under it as it
// was. Only the topic menu's handler of GameManager::OpenLockPanel shows it, and nothing raises
// that event in this build.
// Thread safety: main thread only.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class LockPanel : public Engine::NeverCloned<LockPanel> {
public:
    /// Leaves the notice (scene data).
    Engine::ObjectRef<Engine::UI::Button> exitBtn;

    /// Hides the notice.
    void OnExit();

    void Start() override;
};
