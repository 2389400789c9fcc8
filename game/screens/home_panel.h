#pragma once
// HomePanel: the home screen. Its play button pulses for as long as the screen lives (scale to
// 1.2 in 0.8 s, back to 0.8 in 0.8 s, again; it stands still at its own size while calm motion is
// on, and pulses again once that is switched off) and, on a tap, plays Touch and raises OnPlaygame.
// When enabled it paints its header's background with the home picture (listBg[3]) once the
// navigator exists.
// Thread safety: main thread only.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "game/screens/background_ui.h"

struct CornerSettings;

class HomePanel : public Engine::Cloneable<HomePanel> {
public:
    /// Pulse: the largest scale, the smallest, and the length of each half, seconds.
    static constexpr float kPulseUp = 1.2f;
    static constexpr float kPulseDown = 0.8f;
    static constexpr float kPulseSeconds = 0.8f;

    HomePanel(Engine::ObjectRef<Engine::UI::Button> playBtn,
              Engine::ObjectRef<BackgroundUI> backgroundUI)
        : m_playBtn(playBtn), m_backgroundUI(backgroundUI) {}

    /// The play button.
    Engine::UI::Button* playBtn() const { return m_playBtn.Get(); }
    /// The header.
    BackgroundUI* backgroundUI() const { return m_backgroundUI.Get(); }

    /// Touch, then OnPlaygame.
    void OnPlaygame();

    void OnEnable() override;
    void Start() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    void OnCornerChanged(const CornerSettings& corner);
    void PulseUp();
    void PulseDown();

    Engine::ObjectRef<Engine::UI::Button> m_playBtn;
    Engine::ObjectRef<BackgroundUI> m_backgroundUI;
};
