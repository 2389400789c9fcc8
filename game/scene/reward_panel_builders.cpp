#include "game/scene/reward_panel_builders.h"

#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/text.h"
#include "game/manager/texts.h"
#include "game/panel/open_special_panel.h"
#include "game/panel/overlay_back_key.h"
#include "game/panel/reward_panel.h"
#include "game/panel/success_panel.h"
#include "game/scene/panel_layout.h"

namespace {

constexpr Engine::Vector2 kPicturePosition{0, 40};
// The reward panel's own ground: nothing of the screens beneath shows through a won frame.
constexpr Engine::Color kRewardGround{0.16f, 0.10f, 0.28f, 1};

// The star shines over the panel's veil, not through it, and reaches out past the 922 pixels
// of the picture in front of it with its points.
Engine::UI::Image* Glow(Engine::GameObject* parent) {
    return PanelLayout::MakeImage(parent, "background", "star_success", {0, 0}, {1200, 1200});
}

}  // namespace

SuccessPanel* BuildSuccessPanel(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Overlay(canvas, "SuccesPanel");
    // A stretched page over the dim layer: it can be switched on its own through mainPage, and its
    // corners match the root's, so the anchored buttons keep their places.
    Engine::UI::NodeDef pageDef = Engine::UI::StretchedNodeDef("mainPage");
    Engine::GameObject* page = Engine::UI::CreateNode(root, pageDef);

    auto* panel = root->AddComponent<SuccessPanel>();
    root->AddComponent<OverlayBackKey>([panel] { panel->OnBack(); });
    panel->mainPage = page;
    panel->background = Glow(page);
    panel->picture = PanelLayout::MakeImage(page, "picture", "", kPicturePosition, {922, 700});
    // The centre is 170 px in from the corner and the button is 200 px wide, which leaves a margin
    // of 70 px on both edges; the next button mirrors it.
    panel->backBtn =
        PanelLayout::AnchoredButton(page, "backBtn", "btn_back", {0, 0}, {170, 170}, {200, 200});
    panel->nextBtn =
        PanelLayout::AnchoredButton(page, "nextBtn", "btn_next", {1, 0}, {-170, 170}, {200, 200});
    // Created after the picture and the buttons, so both effects are drawn over them.
    panel->confetti = PanelLayout::MakeParticles(page, "confetti", Engine::ParticlePreset::Confetti,
                                                 "particle_confetti", {0, -200});
    panel->sparkerRainbow =
        PanelLayout::MakeParticles(page, "sparkerRainbow", Engine::ParticlePreset::StarBurst,
                                   "particle_star", kPicturePosition);
    return panel;
}

RewardPanel* BuildRewardPanel(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Overlay(canvas, "RewardPanel");
    root->GetChild(0)->GetComponent<Engine::UI::Image>()->SetColor(kRewardGround);
    auto* panel = root->AddComponent<RewardPanel>();
    root->AddComponent<OverlayBackKey>([panel] { panel->OnClaim(); });
    panel->background = Glow(root);
    // Under the frame, so the frame's edge lies over the picture's.
    panel->framedPicture =
        PanelLayout::MakeImage(root, "framedPicture", "", kPicturePosition, {700, 700});
    panel->framedPicture->gameObject()->SetActive(false);
    panel->picture = PanelLayout::MakeImage(root, "picture", "", kPicturePosition, {922, 700});
    // Beside the picture, half way up: a square frame is boxed as tall as it is wide and leaves
    // no room below it, and the success panel's buttons beneath keep to the bottom corners.
    panel->claimBtn =
        PanelLayout::AnchoredButton(root, "claimBtn", "btn_ok", {1, 0.5f}, {-250, 0}, {300, 140});
    panel->confetti = PanelLayout::MakeParticles(root, "confetti", Engine::ParticlePreset::Confetti,
                                                 "particle_confetti", {0, -200});
    panel->sparkerRainbow =
        PanelLayout::MakeParticles(root, "sparkerRainbow", Engine::ParticlePreset::StarBurst,
                                   "particle_star", kPicturePosition);
    return panel;
}

OpenSpecialPanel* BuildOpenSpecialPanel(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Screen(canvas, "OpenSpecialPanel", "bg_1");
    PanelLayout::MakeText(
        root, "title",
        {.text = Texts::Tr("Watch a video to open this picture"), .fontSize = 72, .bold = true},
        {0, 370}, {1300, 140});

    auto* panel = root->AddComponent<OpenSpecialPanel>();
    // Tight enough for the room a notch, a home bar and the banner leave (920 high).
    panel->preview = PanelLayout::MakeImage(root, "preview", "", {0, 60}, {690, 460});
    panel->preview->SetPreserveAspect(true);
    PanelLayout::MakeImage(root, "lock", "lock", {0, 60}, {200, 200});
    panel->backBtn =
        PanelLayout::AnchoredButton(root, "backBtn", "btn_back", {0, 1}, {120, -120}, {160, 160});
    panel->watchAdsBtn =
        PanelLayout::SpriteButton(root, "watchAdsBtn", "watch_video", {0, -320}, {220, 220});
    return panel;
}
