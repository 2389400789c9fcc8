/*
 * Adds up real play time frame by frame and, once the limit is reached, waits for a quiet moment
 * to show the break screen. Awake takes the limit from the corner settings and listens for
 * changes; Update then carries m_played up to the limit and m_settled through the pause that
 * follows.
 */
#include "game/screens/play_time_limit.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/manager/game_manager.h"
#include "game/panel/break_panel.h"
#include "game/screens/in_game_content1.h"

PlayTimeLimit::PlayTimeLimit(BreakPanel* breakPanel) : m_breakPanel(breakPanel) {}

void PlayTimeLimit::Awake() {
    if (!s_instance) s_instance = this;
    m_minutes = GameManager::CurrentCorner().playMinutes;
    Listen(GameManager::OnCornerChanged.Listen(this, &PlayTimeLimit::OnCornerChanged));
}

void PlayTimeLimit::OnCornerChanged(const CornerSettings& corner) {
    // A change to some other corner setting must not give the child a fresh count.
    if (corner.playMinutes == m_minutes) return;
    m_minutes = corner.playMinutes;
    Engine::Log::Info("PlayTimeLimit: " + (m_minutes == 0
                                               ? std::string("no limit")
                                               : std::to_string(m_minutes) + " minutes from now"));
    StartAgain();
}

void PlayTimeLimit::StartAgain() {
    m_played = 0;
    m_settled = 0;
}

// A picture is underway from its play screen's opening until its completion starts.
bool PlayTimeLimit::PictureUnderway() {
    const InGameContent1* play = InGameContent1::instance();
    return play && play->gameObject()->ActiveInHierarchy() && !play->IsCompleting();
}

void PlayTimeLimit::Update() {
    BreakPanel* breakPanel = m_breakPanel.Get();
    if (m_minutes <= 0 || !breakPanel || breakPanel->IsShown()) return;
    const double step = Engine::Time::unscaledDeltaTime();
    m_played += step;
    // A limit of 10 minutes is due at 600 seconds. m_played is not reset here, so the break stays
    // due until StartAgain.
    if (m_played < m_minutes * 60.0) return;
    if (PictureUnderway()) {
        // A picture opened during the pause makes the full pause start over afterwards.
        m_settled = 0;
        return;
    }
    m_settled += step;
    if (m_settled < kSettleSeconds) return;
    breakPanel->Show();
    m_settled = 0;
}
