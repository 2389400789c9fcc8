/*
 * Lays out the settings overlay and fills in the SettingPanel component on its root, which finds
 * its buttons through the fields set here. Positions count from the centre of the 1000 x 760 box,
 * whose edges are thus at x = ±500 and y = ±380.
 */
#include "game/scene/setting_panel_builder.h"

#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/manager/texts.h"
#include "game/panel/overlay_back_key.h"
#include "game/panel/setting_panel.h"
#include "game/scene/panel_layout.h"

SettingPanel* BuildSettingPanel(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Overlay(canvas, "SettingPanel");
    Engine::GameObject* box = PanelLayout::Box(root, {1000, 760});
    PanelLayout::MakeText(box, "title",
                          {.text = Texts::Tr("Settings"), .fontSize = 84, .bold = true}, {0, 270},
                          {600, 120});  // clear of the close button

    auto* panel = root->AddComponent<SettingPanel>();
    // The panel is added first because this callback holds its raw pointer; both live on the same
    // root. The back key ends in the panel's own OnExit.
    root->AddComponent<OverlayBackKey>([panel] { panel->OnExit(); });
    // The order matters: the "on" look first, then "off". The button below starts with the "on"
    // look.
    panel->soundImg = {Engine::SpriteRegistry::Get("sound_on"),
                       Engine::SpriteRegistry::Get("sound_off")};
    constexpr Engine::Vector2 kIcon{180, 180};
    panel->exitBtn = PanelLayout::SpriteButton(box, "exitBtn", "btn_exit", {410, 290}, {140, 140});
    panel->soundBtn = PanelLayout::SpriteButton(box, "soundBtn", "sound_on", {-270, 40}, kIcon);
    panel->homeBtn = PanelLayout::SpriteButton(box, "homeBtn", "btn_home", {0, 40}, kIcon);
    panel->FrameBtn = PanelLayout::SpriteButton(box, "FrameBtn", "btn_frame", {270, 40}, kIcon);
    // Spans y -240 to -60, while the grown-ups button spans -315 to -165, so this spot is free for
    // only one of them at a time.
    panel->shopBtn = PanelLayout::SpriteButton(box, "shopBtn", "btn_shop", {0, -150}, kIcon);
    constexpr Engine::Vector2 kLink{280, 130};
    panel->privacyBtn = PanelLayout::LabelButton(box, "privacyBtn", "answer_button",
                                                 Texts::Tr("Privacy"), {-300, -240}, kLink);
    panel->grownUpsBtn =
        PanelLayout::SpriteButton(box, "grownUpsBtn", "btn_grown_ups", {0, -240}, {150, 150});
    panel->termBtn = PanelLayout::LabelButton(box, "termBtn", "answer_button", Texts::Tr("Terms"),
                                              {300, -240}, kLink);
    return panel;
}
