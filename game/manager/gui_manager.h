#pragma once
// GUIManager: the navigator. All screens live under one canvas; it shows one screen at a time,
// keeps the screen history that back returns through, opens overlay panels by panel id, returns
// to the home screen and sets the shared background picture. It also holds what other screens
// need: the canvas new screens are made under, the panels, the question-mark sprite of Hidden
// Shape and the background pictures (listBg: 0 mode screens and topic menu, 1 picture list,
// 2 play screen, 3 home).
//
// First frame: asks the ads front for the banner, ChangeModeScreen(home, home), then it subscribes
// OnPlaygame, BackPanel, GetReturnHome, GetFramePanel and GetShopPanel to GameManager's OnPlaygame,
// OnBack, OnReturnHome, OnOpenFrame and OnOpenShop, in this order (so BackPanel runs before any
// OnBack handler added later); destruction removes the same five. The back key (Escape, the Android
// back key) acts as the header's back button of the screen in front (the play screen over the
// picture list during a puzzle) and does nothing while that button is off; on the home screen it
// quits the game, and while an overlay panel is shown it is left to the panel's own buttons.
// A panel id that has no panel yet does nothing, with a log line.
// Thread safety: main thread only.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Engine {
class GameObject;
class Sprite;
}  // namespace Engine
namespace Engine::UI {
class Image;
}  // namespace Engine::UI
class BackgroundUI;
class HomePanel;
class ModeContent;

/// The navigator's scene data.
struct GUIManagerRefs {
    Engine::ObjectRef<Engine::GameObject> canvas;  // screens made on first need go under it
    Engine::ObjectRef<HomePanel> homePanel;
    Engine::ObjectRef<ModeContent> mode;         // the mode screen
    Engine::ObjectRef<ModeContent> inBasicMode;  // the basic-mode screen
    Engine::ObjectRef<ModeContent> modeContent;  // whose header background Play sets
    std::shared_ptr<Engine::Sprite> questionImg;
    Engine::ObjectRef<Engine::UI::Image> backgroundImg;  // the shared full-screen background
    std::vector<std::shared_ptr<Engine::Sprite>> listBg;
};

class GUIManager : public Engine::NeverCloned<GUIManager> {
public:
    /// Index of the home background in listBg (the others: 0 menus, 1 picture list, 2 play).
    static constexpr int kHomeBackground = 3;

    explicit GUIManager(GUIManagerRefs refs = {});

    /// The first navigator created (absent before and once it is destroyed).
    static GUIManager* instance() { return s_instance.Get(); }

    /// The canvas object new screens are made under.
    Engine::GameObject* Canvas() const;
    /// The home screen.
    ::HomePanel* HomePanel() const;
    /// The mode screen.
    ModeContent* mode() const;
    /// The basic-mode screen.
    ModeContent* inBasicMode() const;
    /// The question-mark sprite put on hidden targets in Hidden Shape.
    const std::shared_ptr<Engine::Sprite>& QuestionImg() const { return m_refs.questionImg; }
    /// The shared full-screen background image.
    Engine::UI::Image* BackgroundImg() const;
    /// Background pictures by index.
    const std::vector<std::shared_ptr<Engine::Sprite>>& ListBg() const { return m_refs.listBg; }
    /// listBg[index], or null (logged) when the list has no such entry.
    std::shared_ptr<Engine::Sprite> Background(int index) const;

    /// The panel object of a panel id (Const::FRAME_PANEL ... Const::QUESTION_PANEL), or null.
    Engine::GameObject* Panel(int panelId) const;
    /// Assigns the panel object of a panel id (scene assembly); other ids are refused (logged).
    void SetPanel(int panelId, Engine::GameObject* panel);
    /// The lock notice, which has no panel id.
    Engine::GameObject* LockPanel() const { return m_lockPanel.Get(); }
    /// Assigns the lock notice.
    void SetLockPanel(Engine::GameObject* panel) { m_lockPanel = panel; }
    /// The grown-ups' corner, which has no panel id (opened from the settings panel).
    Engine::GameObject* CornerPanel() const { return m_cornerPanel.Get(); }
    /// The "time for a break" screen, which has no panel id (shown by the play-time limit).
    Engine::GameObject* BreakPanel() const { return m_breakPanel.Get(); }
    /// Assigns the grown-ups' corner and the break screen (scene assembly).
    void SetGrownUpsPanels(Engine::GameObject* corner, Engine::GameObject* breakPanel) {
        m_cornerPanel = corner;
        m_breakPanel = breakPanel;
    }

    /// The screen shown now.
    Engine::GameObject* Current() const { return current.Get(); }
    /// The screen shown before the current one.
    Engine::GameObject* Previous() const { return previous.Get(); }
    /// The screen history, oldest first (screens destroyed since are left out).
    std::vector<Engine::GameObject*> History() const;
    /// The aspect ratio computed by the last ScaleImage.
    float Ratio() const { return ratio; }

    /// Hides previous_ (recorded in the history once) and shows current_ in front of its siblings.
    void ChangeModeScreen(Engine::GameObject* previous_, Engine::GameObject* current_);
    /// One screen back; with one screen in the history, home; with none, nothing.
    void BackPanel();
    /// Hides the settings panel and the current screen, shows home, empties the history.
    void GetReturnHome();
    /// From the home screen to the mode screen.
    void OnPlaygame();
    /// Opens the frame chooser as a screen over the current one.
    void GetFramePanel();
    /// Opens the shop as a screen over the current one.
    void GetShopPanel();
    /// Shows the panel of a panel id in front of its siblings; the history is untouched.
    void OpenPanel(int panel);
    /// Sets the image to its sprite's native size, then fits it into width x height keeping its
    /// aspect ratio (a tall image keeps the height, a wide or square one the width).
    void ScaleImage(Engine::UI::Image* item, float width, float height);

    void Awake() override;
    void Start() override;

private:
    static inline Engine::ObjectRef<GUIManager> s_instance;
    static constexpr int kFirstPanelId = 8;
    static constexpr int kLastPanelId = 16;

    void OnBackKey();
    BackgroundUI* FrontHeader() const;
    bool AnyPanelShown() const;
    void SetSharedBackground(int index);

    GUIManagerRefs m_refs;
    Engine::ObjectRef<Engine::GameObject> m_panels[kLastPanelId - kFirstPanelId + 1];
    Engine::ObjectRef<Engine::GameObject> m_lockPanel;
    Engine::ObjectRef<Engine::GameObject> m_cornerPanel;
    Engine::ObjectRef<Engine::GameObject> m_breakPanel;
    Engine::ObjectRef<Engine::GameObject> previous;
    Engine::ObjectRef<Engine::GameObject> current;
    std::vector<Engine::ObjectRef<Engine::GameObject>> listPanel;
    float ratio = 0.0f;
};
