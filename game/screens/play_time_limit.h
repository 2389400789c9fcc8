#pragma once
// PlayTimeLimit: the play-time limit of the grown-ups' corner (10, 20 or 30 minutes, or none).
// It counts real time while the game is played (not while the break screen is up). Once the time
// is up a picture being played may still be finished: the break screen comes when no picture is
// being played, or once the finished one has been shown for kSettleSeconds, so its cheer is heard.
// A changed limit, or a grown-up ending the break, starts the count again.
// Thread safety: main thread only.
#include "engine/core/component.h"
#include "engine/core/object.h"

class BreakPanel;
struct CornerSettings;

class PlayTimeLimit : public Engine::NeverCloned<PlayTimeLimit> {
public:
    /// Real seconds between the end of the picture (or the time being up) and the break screen.
    static constexpr double kSettleSeconds = 2.0;

    /// `breakPanel` is scene data.
    explicit PlayTimeLimit(BreakPanel* breakPanel = nullptr);

    /// The limit in use (the first one created while none is alive).
    static PlayTimeLimit* Instance() { return s_instance.Get(); }

    /// Real seconds played since the count last started.
    double PlayedSeconds() const { return m_played; }
    /// Starts the count again from zero.
    void StartAgain();

    void Awake() override;
    void Update() override;

private:
    static inline Engine::ObjectRef<PlayTimeLimit> s_instance;

    void OnCornerChanged(const CornerSettings& corner);
    static bool PictureUnderway();

    Engine::ObjectRef<BreakPanel> m_breakPanel;
    int m_minutes = 0;
    double m_played = 0;
    double m_settled = 0;  // real seconds since the break became due with no picture underway
};
