// The template "Reward inter popup": a full-screen blocker and a dialog with the banner
// pictures, the run button with its caption and the close button, laid out on the 1920x1080
// reference screen.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "qor/admob/reward_interstitial_popup.h"

namespace QOR::Ads {
namespace {

using namespace Engine;

// Above the game's canvases and panels, below the ad network's own overlay.
constexpr int kSortingOrder = 20000;
// The banner pictures, each shown when its name is asked for.
constexpr const char* kBannerSprites[] = {"watch_video", "unlock", "mission"};

GameObject* Node(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject* object = GameObject::Create(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object;
}

// An image with the named sprite, or a plain colour where the sprite is not there.
UI::Image* Picture(GameObject* object, const char* sprite, Color fallback) {
    auto* image = object->AddComponent<UI::Image>();
    if (auto found = SpriteRegistry::Get(sprite)) {
        image->SetSprite(std::move(found));
        image->SetPreserveAspect(true);
    } else {
        image->SetColor(fallback);
    }
    return image;
}

GameObject* BuildPopup(GameObject* holder) {
    GameObject* root = GameObject::Create(RewardInterstitialPopup::TemplateName, holder);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(kSortingOrder);
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1920, 1080});
    scaler->SetMatchWidthOrHeight(0.5f);
    auto* popup = root->AddComponent<RewardInterstitialPopup>();

    GameObject* block = Node(root, "BlockArea", {0, 0}, {0, 0});
    RectTransform::Of(block)->SetAnchors({0, 0}, {1, 1});
    block->AddComponent<UI::Image>()->SetColor(Color(0, 0, 0, 0.6f));
    popup->_blockArea = block;

    GameObject* dialog = Node(root, "Dialog", {0, 0}, {900, 640});
    Picture(dialog, "panel_box", Color(1, 0.97f, 0.88f));
    popup->_dialog = dialog;

    GameObject* banners = Node(dialog, "Banners", {0, 80}, {560, 300});
    for (const char* sprite : kBannerSprites) {
        Picture(Node(banners, sprite, {0, 0}, {300, 300}), sprite, Color(0.6f, 0.8f, 1));
    }
    popup->_bannerTrans = banners->transform();

    GameObject* run = Node(dialog, "RunAdsBtn", {0, -210}, {560, 120});
    run->AddComponent<UI::Image>()->SetColor(Color(0.3f, 0.72f, 0.35f));
    popup->_runAdsBtn = run->AddComponent<UI::Button>();
    GameObject* caption = Node(run, "RunAdsText", {0, 0}, {0, 0});
    RectTransform::Of(caption)->SetAnchors({0, 0}, {1, 1});
    auto* text = caption->AddComponent<UI::Text>();
    text->SetFontSize(44);
    text->SetColor(Color(1, 1, 1));
    text->SetAlignment(TextAlignment::Center);
    text->SetVerticalAlignment(VerticalAlignment::Middle);
    text->SetRaycastTarget(false);
    popup->_runAdsText = text;

    GameObject* close = Node(dialog, "CloseBtn", {400, 270}, {120, 120});
    Picture(close, "ad_close", Color(0.9f, 0.3f, 0.3f));
    popup->_closeBtn = close->AddComponent<UI::Button>();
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
