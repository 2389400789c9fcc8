/*
 * Moves the player between full screens and overlay panels, and decides what back means at each
 * moment. Forward moves go through ChangeModeScreen, which records the screen being left in
 * listPanel and updates previous and current; BackPanel undoes one such move from the same three
 * fields. The frame chooser and the shop have panel ids but join this history, whereas OpenPanel
 * shows a panel without touching it. Start sets up the home screen and then connects these methods
 * to the game events, so that other code can navigate without calling this class.
 */
#include "game/manager/gui_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "game/manager/const.h"
#include "game/manager/game_manager.h"
#include "game/screens/background_ui.h"
#include "game/screens/home_panel.h"
#include "game/screens/mode_content.h"
#include "qor/admob/ads_manager.h"

namespace {

// Null is ignored here and in Hide, so callers can pass a screen that was never assigned or has
// been destroyed.
void Show(Engine::GameObject* screen) {
    if (screen) screen->SetActive(true);
}

void Hide(Engine::GameObject* screen) {
    if (screen) screen->SetActive(false);
}

// Turns a missing component into a null object, which Show, Hide and ChangeModeScreen accept.
Engine::GameObject* ObjectOf(const Engine::Component* component) {
    return component ? component->gameObject() : nullptr;
}

}  // namespace

GUIManager::GUIManager(GUIManagerRefs refs) : m_refs(std::move(refs)) {}

Engine::GameObject* GUIManager::Canvas() const {
    return m_refs.canvas.Get();
}

HomePanel* GUIManager::HomePanel() const {
    return m_refs.homePanel.Get();
}

ModeContent* GUIManager::mode() const {
    return m_refs.mode.Get();
}

ModeContent* GUIManager::inBasicMode() const {
    return m_refs.inBasicMode.Get();
}

Engine::UI::Image* GUIManager::BackgroundImg() const {
    return m_refs.backgroundImg.Get();
}

std::shared_ptr<Engine::Sprite> GUIManager::Background(int index) const {
    // The negative check comes first because the cast would turn -1 into a huge index. With four
    // pictures, 0 to 3 are valid.
    if (index < 0 || static_cast<std::size_t>(index) >= m_refs.listBg.size()) {
        Engine::Log::Warning("GUIManager: no background picture " + std::to_string(index));
        return nullptr;
    }
    return m_refs.listBg[static_cast<std::size_t>(index)];
}

Engine::GameObject* GUIManager::Panel(int panelId) const {
    if (panelId < kFirstPanelId || panelId > kLastPanelId) return nullptr;
    // The ids start at 8, so id 8 is slot 0 and id 16 is slot 8, the last of the nine.
    return m_panels[panelId - kFirstPanelId].Get();
}

void GUIManager::SetPanel(int panelId, Engine::GameObject* panel) {
    if (panelId < kFirstPanelId || panelId > kLastPanelId) {
        Engine::Log::Warning("GUIManager: " + std::to_string(panelId) + " is not a panel id");
        return;
    }
    m_panels[panelId - kFirstPanelId] = panel;
}

std::vector<Engine::GameObject*> GUIManager::History() const {
    std::vector<Engine::GameObject*> screens;
    for (const auto& screen : listPanel) {
        // The references do not keep screens alive, so a destroyed one yields null here while its
        // entry stays in listPanel.
        if (Engine::GameObject* live = screen.Get()) screens.push_back(live);
    }
    return screens;
}

void GUIManager::ChangeModeScreen(Engine::GameObject* previous_, Engine::GameObject* current_) {
    // No screen is recorded twice, and no missing one: back to nothing would leave a blank screen.
    const Engine::ObjectRef<Engine::GameObject> earlier(previous_);
    if (previous_ && std::find(listPanel.begin(), listPanel.end(), earlier) == listPanel.end()) {
        listPanel.push_back(earlier);
    }
    previous = previous_;
    current = current_;
    // Hiding comes before showing because both arguments can be the same screen, as in Start; the
    // other order would leave it hidden.
    Hide(previous_);
    if (!current_) return;
    current_->transform()->SetAsLastSibling();
    Show(current_);
}

// Example: with home and mode in the history and a topic screen current, back shows mode, takes it
// out of the history and makes home the previous screen. The next back finds only home left and
// goes through GetReturnHome.
void GUIManager::BackPanel() {
    const std::size_t count = listPanel.size();
    if (count == 0) return;
    if (count == 1) {
        GetReturnHome();
        return;
    }
    Engine::GameObject* old = current.Get();
    // The old screen is kept in a local first, because current is overwritten here and the old one
    // still has to be hidden.
    current = previous;
    const auto found = std::find(listPanel.begin(), listPanel.end(), current);
    if (found != listPanel.end()) listPanel.erase(found);
    // At least two entries were there and at most one was erased, so back() has an element to
    // return.
    previous = listPanel.back();
    Hide(old);
    Show(current.Get());
}

void GUIManager::GetReturnHome() {
    Hide(Panel(Const::SETTING_PANEL));
    // The current screen may be home itself, so it is hidden before home is shown.
    Hide(current.Get());
    Show(ObjectOf(HomePanel()));
    // With the history empty, another back event does nothing until ChangeModeScreen records a
    // screen again.
    listPanel.clear();
    SetSharedBackground(kHomeBackground);
}

void GUIManager::OnPlaygame() {
    ChangeModeScreen(ObjectOf(HomePanel()), ObjectOf(mode()));
    // The header comes from modeContent, a separate reference from the mode screen shown above,
    // and any missing link in the chain just skips the background change.
    ModeContent* screen = m_refs.modeContent.Get();
    BackgroundUI* header = screen ? screen->backgroundUI() : nullptr;
    if (header && header->BackgroundImg()) header->BackgroundImg()->SetSprite(Background(0));
}

void GUIManager::GetFramePanel() {
    Engine::GameObject* frames = Panel(Const::FRAME_PANEL);
    if (!frames) {
        Engine::Log::Warning("GUIManager: the frame chooser is not available");
        return;
    }
    frames->transform()->SetAsLastSibling();
    Show(frames);
    // The chooser becomes the current screen and the one it covers enters the history, so
    // BackPanel can return to it.
    ChangeModeScreen(current.Get(), frames);
}

void GUIManager::GetShopPanel() {
    Engine::GameObject* shop = Panel(Const::SHOP_PANEL);
    if (!shop) {
        Engine::Log::Warning("GUIManager: the shop is not available");
        return;
    }
    // ChangeModeScreen also brings the shop to the front and shows it, so no separate Show is
    // needed.
    ChangeModeScreen(current.Get(), shop);
}

void GUIManager::OpenPanel(int panel) {
    if (panel < kFirstPanelId || panel > kLastPanelId) return;
    Engine::GameObject* object = Panel(panel);
    if (!object) {
        Engine::Log::Warning("GUIManager: panel " + std::to_string(panel) + " is not available");
        return;
    }
    Show(object);
    object->transform()->SetAsLastSibling();
}

void GUIManager::ScaleImage(Engine::UI::Image* item, float width, float height) {
    if (!item) return;
    // Starting from the native size takes the ratio from the sprite and not from an earlier fit. A
    // 400 x 200 sprite in a 300 x 300 box becomes 300 x 150 and the stored ratio is 2.
    item->SetNativeSize();
    const float fitted = GameManager::FitImage(item, width, height);
    if (fitted <= 0.0f) {
        Engine::Log::Warning("GUIManager: ScaleImage on '" + item->gameObject()->Name() +
                             "', which has no size to keep the ratio of");
        return;
    }
    ratio = fitted;
}

void GUIManager::SetSharedBackground(int index) {
    if (Engine::UI::Image* image = BackgroundImg()) image->SetSprite(Background(index));
}

bool GUIManager::AnyPanelShown() const {
    for (int id = kFirstPanelId; id <= kLastPanelId; ++id) {
        Engine::GameObject* panel = Panel(id);
        // A panel that is the current screen, such as the shop or the frame chooser, was opened
        // through the history, so it does not count as an overlay and the back key can leave it.
        if (panel && panel->ActiveInHierarchy() && panel != current.Get()) return true;
    }
    // These three have no panel id, so the loop above cannot find them.
    for (const auto& overlay : {m_lockPanel, m_cornerPanel, m_breakPanel}) {
        if (overlay && overlay->ActiveInHierarchy()) return true;
    }
    return false;
}

// The back key does what the back button of the screen in front does, and nothing while that
// button is off (a picture being completed). The screen in front is the navigator's current one,
// except while a puzzle is open: the play screen then sits over the (hidden) picture list, which
// stays current. The home screen has no way back, so there the key ends the game, as the back
// key does on a phone's first screen, unless a grown-up has put the child lock on.
void GUIManager::OnBackKey() {
    // Overlays are checked before home because a panel can lie over a home screen that is still
    // active, and the key would otherwise quit the game.
    if (AnyPanelShown()) return;
    Engine::GameObject* home = ObjectOf(HomePanel());
    if (home && home->ActiveInHierarchy()) {
        if (GameManager::CurrentCorner().childLock) {
            Engine::Log::Info("GUIManager: the child lock is on: back on home stays in the game");
            return;
        }
        Engine::Log::Info("GUIManager: back on the home screen ends the game");
        Engine::Application::Quit();
        return;
    }
    BackgroundUI* header = FrontHeader();
    if (!header) {
        // Without a header there is no button to imitate, so the event is raised directly, and
        // BackPanel is among its listeners.
        GameManager::OnBack.Raise();
        return;
    }
    const Engine::UI::Button* back = header->backBtn();
    // Only a back button that exists and is switched off blocks the key; a header without one
    // still gets OnButtonBack.
    if (back && !back->IsInteractable()) {
        Engine::Log::Info("GUIManager: back ignored: the screen's back button is off");
        return;
    }
    header->OnButtonBack();
}

// The header of the frontmost screen shown under the canvas, else the current screen's.
BackgroundUI* GUIManager::FrontHeader() const {
    if (const Engine::GameObject* canvas = Canvas()) {
        // Later siblings are drawn in front, so the search runs from the last child to the first.
        // A shown child without a header is passed over and the one behind it is tried.
        for (int i = canvas->ChildCount() - 1; i >= 0; --i) {
            const Engine::GameObject* child = canvas->GetChild(i);
            // An object marked for destruction can still be in the child list, and its header must
            // not answer the key.
            if (!child->ActiveInHierarchy() || child->IsPendingDestroy()) continue;
            if (BackgroundUI* header = child->GetComponentInChildren<BackgroundUI>()) return header;
        }
    }
    Engine::GameObject* screen = current.Get();
    return screen ? screen->GetComponentInChildren<BackgroundUI>() : nullptr;
}

void GUIManager::Awake() {
    // A later navigator leaves the first one in place.
    if (!s_instance) s_instance = this;
}

void GUIManager::Start() {
    QOR::Ads::AdsManager::Instance().ShowBanner();
    Engine::GameObject* home = ObjectOf(HomePanel());
    // Passing home twice puts it in the history and makes it both previous and current, so a back
    // event at this point has one entry and stays on home.
    ChangeModeScreen(home, home);
    // For the navigator's whole life.
    Listen(GameManager::OnPlaygame.Listen(this, &GUIManager::OnPlaygame));
    Listen(GameManager::OnBack.Listen(this, &GUIManager::BackPanel));
    Listen(GameManager::OnReturnHome.Listen(this, &GUIManager::GetReturnHome));
    Listen(GameManager::OnOpenFrame.Listen(this, &GUIManager::GetFramePanel));
    Listen(GameManager::OnOpenShop.Listen(this, &GUIManager::GetShopPanel));
    Listen(Engine::Input::back.Listen(this, &GUIManager::OnBackKey));
}
