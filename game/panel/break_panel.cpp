/*
 * Shows the break screen by activating its object and ends it in the callback given to
 * QuestionPanel::AskThen. Activation hides the banner through OnEnable; ending the break
 * deactivates the object, which shows the banner again through OnDisable, and then restarts the
 * play time.
 */
#include "game/panel/break_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/panel/panel_refs.h"
#include "game/panel/question_panel.h"
#include "game/screens/play_time_limit.h"
#include "qor/admob/ads_manager.h"

void BreakPanel::Start() {
    PanelRefs::Attach(grownUpsBtn, [this] { OnGrownUpsClick(); });
}

void BreakPanel::OnEnable() {
    QOR::Ads::AdsManager::Instance().HideBanner();
}

void BreakPanel::OnDisable() {
    QOR::Ads::AdsManager::Instance().ShowBanner();
}

void BreakPanel::Show() {
    Engine::Log::Info("BreakPanel: time for a break");
    gameObject()->SetActive(true);
    // The last sibling is drawn over the others under the same parent.
    gameObject()->transform()->SetAsLastSibling();
}

bool BreakPanel::IsShown() const {
    return gameObject()->ActiveInHierarchy();
}

void BreakPanel::OnGrownUpsClick() {
    // The callback may run after this panel is destroyed, so it holds a reference it can check
    // instead of a bare this.
    QuestionPanel::AskThen("BreakPanel", [self = Engine::ObjectRef<BreakPanel>(this)] {
        BreakPanel* panel = self.Get();
        if (!panel) return;
        Engine::Log::Info("BreakPanel: a grown-up ended the break");
        panel->gameObject()->SetActive(false);
        if (PlayTimeLimit* limit = PlayTimeLimit::Instance()) limit->StartAgain();
    });
}
