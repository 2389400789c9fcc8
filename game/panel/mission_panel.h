#pragma once
// MissionPanel: tells how many more pictures a frame's mission needs ("You need to complete {0}
// more  pictures", two spaces as shipped). Opened as an overlay (id 14) by a frame entry's mission
// button; its claim button hides it; the banner is hidden while it is shown.
// Thread safety: main thread only.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class MissionPanel : public Engine::NeverCloned<MissionPanel> {
public:
    /// The message (scene data).
    Engine::ObjectRef<Engine::UI::Text> textContent;
    /// Closes the panel (scene data).
    Engine::ObjectRef<Engine::UI::Button> claim;

    /// The first MissionPanel created (absent once it is destroyed).
    static MissionPanel* instance() { return s_instance.Get(); }

    /// Writes the message for `number` missing pictures.
    void SetContent(int number);
    /// Hides the panel.
    void OnClaimReward();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline Engine::ObjectRef<MissionPanel> s_instance;
};
