#pragma once
// LockPanel: a notice with an exit button that raises GameManager::OnBack. Only the topic menu's
// handler of GameManager::OpenLockPanel shows it, and nothing raises that event in this build.
// Thread safety: main thread only.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class LockPanel : public Engine::NeverCloned<LockPanel> {
public:
    /// Leaves the notice (scene data).
    Engine::ObjectRef<Engine::UI::Button> exitBtn;

    /// Raises GameManager::OnBack.
    void OnExit();

    void Start() override;
};
