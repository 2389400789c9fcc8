#pragma once
// BreakPanel: the calm "time for a break" screen the play-time limit shows once the time a
// grown-up set is up. It covers everything, takes every tap and the back key, and only the
// parental question leaves it: a grown-up who answers closes it and starts the play time again.
// Thread safety: main thread only.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class BreakPanel : public Engine::NeverCloned<BreakPanel> {
public:
    /// Asks the parental question; a right answer ends the break (scene data).
    Engine::ObjectRef<Engine::UI::Button> grownUpsBtn;

    /// Shows the break screen in front of everything.
    void Show();
    /// Asks the question; a right answer ends the break.
    void OnGrownUpsClick();
    /// Whether the break screen is shown.
    bool IsShown() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};
