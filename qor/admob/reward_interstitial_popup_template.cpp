// The template "Reward inter popup": a full-screen blocker and a dialog with the banner
// pictures, the run button with its caption and the close button, laid out on the 1920x1080
// reference screen.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_node.h"
#include "qor/admob/reward_interstitial_popup.h"

namespace QOR::Ads {
namespace {

using namespace Engine;
using namespace Engine::UI;

// Above the game's canvases and panels, below the ad network's own overlay.
constexpr int kSortingOrder = 20000;
// The banner pictures, each shown when its name is asked for.
constexpr const char* kBannerSprites[] = {"watch_video", "unlock", "mission"};

NodeDef Centred(const char* name, Vector2 position, Vector2 size) {
    NodeDef def;
    def.name = name;
    def.position = position;
    def.size = size;
    return def;
}

// A picture with the named sprite, a plain colour where the sprite is not there.
NodeDef Picture(const char* name, const char* sprite, Vector2 position, Vector2 size,
                Color fallback) {
    NodeDef def = Centred(name, position, size);
    def.sprite = sprite;
    def.preserveAspect = true;
    def.fallbackColor = fallback;
    return def;
}

GameObject* BuildPopup(GameObject* holder) {
    NodeDef rootDef = StretchedNodeDef(RewardInterstitialPopup::TemplateName);
    rootDef.components = {[](GameObject& object) {
        object.AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
        auto* scaler = object.AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1920, 1080});
        scaler->SetMatchWidthOrHeight(0.5f);
    }};
    GameObject* root = CreateNode(holder, rootDef);
    auto* popup = root->AddComponent<RewardInterstitialPopup>();

    NodeDef block = StretchedNodeDef("BlockArea");
    block.image = true;
    block.color = Color(0, 0, 0, 0.6f);
    popup->_blockArea = CreateNode(root, block);

    GameObject* dialog = CreateNode(
        root, Picture("Dialog", "panel_box", {0, 0}, {900, 640}, Color(1, 0.97f, 0.88f)));
    popup->_dialog = dialog;

    GameObject* banners = CreateNode(dialog, Centred("Banners", {0, 80}, {560, 300}));
    for (const char* sprite : kBannerSprites) {
        CreateNode(banners, Picture(sprite, sprite, {0, 0}, {300, 300}, Color(0.6f, 0.8f, 1)));
    }
    popup->_bannerTrans = banners->transform();

    NodeDef runDef = Centred("RunAdsBtn", {0, -210}, {560, 120});
    runDef.image = true;
    runDef.color = Color(0.3f, 0.72f, 0.35f);
    GameObject* run = CreateNode(dialog, runDef);
    popup->_runAdsBtn = run->AddComponent<Button>();
    NodeDef caption = StretchedNodeDef("RunAdsText");
    caption.text = TextDef{"", 44, true, TextAlignment::Center, Color(1, 1, 1), false};
    caption.raycastTarget = false;
    popup->_runAdsText = CreateNode(run, caption)->GetComponent<Text>();

    GameObject* close = CreateNode(
        dialog, Picture("CloseBtn", "ad_close", {400, 270}, {120, 120}, Color(0.9f, 0.3f, 0.3f)));
    popup->_closeBtn = close->AddComponent<Button>();
    return root;
}

}  // namespace

void RewardInterstitialPopup::RegisterTemplate() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterTemplate(TemplateName, &BuildPopup);
}

}  // namespace QOR::Ads
