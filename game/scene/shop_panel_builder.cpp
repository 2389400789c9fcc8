/*
 * Lays out the shop screen, a title, a back button and three packs in a row, and hands the buttons
 * to the ShopPanel on its root.
 */
#include "game/scene/shop_panel_builder.h"

#include "engine/ui/text.h"
#include "game/manager/texts.h"
#include "game/panel/shop_panel.h"
#include "game/scene/panel_layout.h"

ShopPanel* BuildShopPanel(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Screen(canvas, "ShopPanel", "bg_3");
    PanelLayout::MakeText(root, "title", {.text = Texts::Tr("Shop"), .fontSize = 96, .bold = true},
                          {0, 400}, {800, 140});

    auto* panel = root->AddComponent<ShopPanel>();
    // Anchored to the top left corner: a 160 button centred 120 in from both edges leaves a margin
    // of 40.
    panel->exitBtn =
        PanelLayout::AnchoredButton(root, "exitBtn", "btn_back", {0, 1}, {120, -120}, {160, 160});
    // Packs 380 wide at a pitch of 450 leave gaps of 70; a wider pack needs a wider pitch.
    constexpr Engine::Vector2 kPack{380, 480};
    panel->removeAds =
        PanelLayout::SpriteButton(root, "removeAds", "shop_pack_remove_ads", {-450, -40}, kPack);
    panel->normalPack =
        PanelLayout::SpriteButton(root, "normalPack", "shop_pack_normal", {0, -40}, kPack);
    panel->premium =
        PanelLayout::SpriteButton(root, "premium", "shop_pack_premium", {450, -40}, kPack);
    return panel;
}
