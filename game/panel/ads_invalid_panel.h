#pragma once
// AdsInvalidPanel: the notice shown instead of a rewarded video when none is available (frame
// entries and the special-picture unlock open it with id 13). Its exit button hides it; the
// banner is hidden while it is shown.
// Thread safety: main thread only.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class AdsInvalidPanel : public Engine::NeverCloned<AdsInvalidPanel> {
public:
    /// Hides the notice (scene data).
    Engine::ObjectRef<Engine::UI::Button> exitBtn;

    /// Hides the notice.
    void OnExit();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};
