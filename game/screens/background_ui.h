#pragma once
// BackgroundUI: the header bar of a screen: its title, a back button (raises OnBack), a settings
// button (opens the settings panel), a frame button (raises OnOpenFrame) and a shop button,
// hidden on the first frame with no handler (the shop is not offered in this build). Every
// button plays Touch2 before it acts. backgroundImg is the picture this header's screen paints;
// the game points every header at the navigator's shared background image.
// First frame, in this order: settings handler, shop hidden, frame handler, back handler.
// Thread safety: main thread only.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

/// The header's scene data.
struct BackgroundUIRefs {
    Engine::ObjectRef<Engine::UI::Text> title;
    Engine::ObjectRef<Engine::UI::Button> backBtn;
    Engine::ObjectRef<Engine::UI::Button> settingBtn;
    Engine::ObjectRef<Engine::UI::Button> shopBtn;
    Engine::ObjectRef<Engine::UI::Button> frameBtn;
    Engine::ObjectRef<Engine::UI::Image> backgroundImg;
};

class BackgroundUI : public Engine::Cloneable<BackgroundUI> {
public:
    explicit BackgroundUI(BackgroundUIRefs refs = {}) : m_refs(refs) {}

    /// The screen title.
    Engine::UI::Text* title() const { return m_refs.title.Get(); }
    /// Raises OnBack.
    Engine::UI::Button* backBtn() const { return m_refs.backBtn.Get(); }
    /// Opens the settings panel.
    Engine::UI::Button* settingBtn() const { return m_refs.settingBtn.Get(); }
    /// Hidden on the first frame.
    Engine::UI::Button* shopBtn() const { return m_refs.shopBtn.Get(); }
    /// Raises OnOpenFrame.
    Engine::UI::Button* frameBtn() const { return m_refs.frameBtn.Get(); }
    /// The background image this header's screen paints.
    Engine::UI::Image* BackgroundImg() const { return m_refs.backgroundImg.Get(); }
    /// Points the header at another background image.
    void SetBackgroundImg(Engine::UI::Image* image) { m_refs.backgroundImg = image; }
    /// Sets the title text (nothing when the header has no title).
    void SetTitle(const std::string& text) const;

    /// Touch2, then OnBack.
    void OnButtonBack();
    /// Touch2, then OnOpenFrame.
    void OnFrameClick();
    /// Touch2, then OnOpenShop.
    void OnShopClick();
    /// Touch2, then the navigator's OpenPanel(SETTING_PANEL).
    void OnSettingClick();

    void Start() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    BackgroundUIRefs m_refs;
};
