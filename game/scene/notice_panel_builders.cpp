/*
 * Builds three small message boxes that share one look: a picture, a text and an OK button in a
 * box. Each builder makes the overlay, fills its box through Notice, and puts the panel component
 * and an OverlayBackKey on the overlay's root. The panel is added before the key, since the key's
 * callback captures the pointer to it; the panel's fields are then pointed at the button and, for
 * the mission, the text.
 */
#include <string>

#include "game/scene/notice_panel_builders.h"

#include "engine/ui/text.h"
#include "game/manager/texts.h"
#include "game/panel/ads_invalid_panel.h"
#include "game/panel/lock_panel.h"
#include "game/panel/mission_panel.h"
#include "game/panel/overlay_back_key.h"
#include "game/scene/panel_layout.h"

namespace {

constexpr Engine::Vector2 kNoticeBox{1000, 760};
constexpr Engine::Vector2 kButtonSize{300, 140};
// Offset from the box's centre. The box reaches down to -380 and the button covers -330 to -190,
// so it keeps 50 above the box's edge and 30 below the message, which ends at -160.
constexpr Engine::Vector2 kButtonPosition{0, -260};

Engine::UI::TextDef Message(const std::string& text) {
    Engine::UI::TextDef def;
    def.text = text;
    def.fontSize = 60;
    def.bold = true;
    return def;
}

// The box with its picture and message; returns the box.
Engine::GameObject* Notice(Engine::GameObject* root, const char* sprite, const char* messageName,
                           const std::string& message, Engine::UI::Text** messageText) {
    Engine::GameObject* box = PanelLayout::Box(root, kNoticeBox);
    PanelLayout::MakeImage(box, "picture", sprite, {0, 150}, {260, 260});
    Engine::UI::Text* text =
        PanelLayout::MakeText(box, messageName, Message(message), {0, -70}, {860, 180});
    // A notice with fixed wording passes null and gets no pointer back.
    if (messageText) *messageText = text;
    return box;
}

}  // namespace

AdsInvalidPanel* BuildAdsInvalidPanel(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Overlay(canvas, "AdsInvalidPanel");
    Engine::GameObject* box = Notice(root, "ads_not_available", "message",
                                     Texts::Tr("No video right now. Try again later!"), nullptr);
    auto* panel = root->AddComponent<AdsInvalidPanel>();
    root->AddComponent<OverlayBackKey>([panel] { panel->OnExit(); });
    panel->exitBtn =
        PanelLayout::SpriteButton(box, "exitBtn", "btn_ok", kButtonPosition, kButtonSize);
    return panel;
}

MissionPanel* BuildMissionPanel(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Overlay(canvas, "MissionPanel");
    Engine::UI::Text* text = nullptr;
    Engine::GameObject* box = Notice(root, "mission", "textContent", "", &text);
    auto* panel = root->AddComponent<MissionPanel>();
    // Back counts as claiming here: this notice gives the key OnClaimReward, where the other two
    // give it OnExit.
    root->AddComponent<OverlayBackKey>([panel] { panel->OnClaimReward(); });
    panel->textContent = text;
    panel->claim = PanelLayout::SpriteButton(box, "claim", "btn_ok", kButtonPosition, kButtonSize);
    return panel;
}

LockPanel* BuildLockPanel(Engine::GameObject* canvas) {
    // Asks for the banner to stay, so the root is also fitted clear of its band.
    Engine::GameObject* root =
        PanelLayout::Overlay(canvas, "LockPanel", /*dim=*/true, PanelLayout::Banner::StaysUp);
    Engine::GameObject* box =
        Notice(root, "lock", "message", Texts::Tr("This one is still locked."), nullptr);
    auto* panel = root->AddComponent<LockPanel>();
    root->AddComponent<OverlayBackKey>([panel] { panel->OnExit(); });
    panel->exitBtn =
        PanelLayout::SpriteButton(box, "exitBtn", "btn_ok", kButtonPosition, kButtonSize);
    return panel;
}
