#include "game/scene/break_panel_builder.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/manager/texts.h"
#include "game/panel/break_panel.h"
#include "game/panel/overlay_back_key.h"
#include "game/scene/panel_layout.h"

namespace {

// A calm, opaque night: nothing of the game shows through while the child rests.
constexpr Engine::Color kNight{0.11f, 0.15f, 0.32f, 1};

}  // namespace

BreakPanel* BuildBreakPanel(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Overlay(canvas, "BreakPanel");
    root->GetChild(0)->GetComponent<Engine::UI::Image>()->SetColor(kNight);
    Engine::GameObject* box = PanelLayout::Box(root, {1000, 800});
    PanelLayout::MakeImage(box, "picture", "moon", {0, 95}, {300, 300});
    PanelLayout::MakeText(box, "message",
                          {.text = Texts::Tr("Time for a break"), .fontSize = 72, .bold = true},
                          {0, -130}, {860, 120});
    auto* panel = root->AddComponent<BreakPanel>();
    // The back key stays on the break screen: only a grown-up's answer leaves it.
    root->AddComponent<OverlayBackKey>([] {});
    panel->grownUpsBtn =
        PanelLayout::SpriteButton(box, "grownUpsBtn", "btn_grown_ups", {0, -285}, {150, 150});
    return panel;
}
