// The in-house formats' templates, laid out on the 1920x1080 reference screen (landscape) and
// the 1080x1920 one (portrait). Every object is named after the format field that refers to it.

#include "qor/pim_ads/format/format_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/media/video_player.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_node.h"
#include "qor/common/keep_ratio.h"
#include "qor/common/stop_reward_ads_popup.h"
#include "qor/pim_ads/format/interstitials_ads_format.h"
#include "qor/pim_ads/format/video_reward_ads_format.h"
#include "qor/pim_ads/pim_ads_manager.h"

namespace QOR::Ads::Format {
namespace {

using namespace Engine;
using namespace Engine::UI;
using Common::KeepRatio;
// The UI image, not the decoded one of engine/media, where both are declared.
using Engine::UI::Image;

// Above the game's canvases, its panels and the reward popup (20000).
constexpr int kSortingOrder = 21000;

// Colours shared by the templates, as red, green, blue and alpha from 0 to 1. kInk serves the
// title and the popup's question, kInstall the install and resume buttons, and kCover the close
// areas of both formats, so a change to one of these shows in several places.
const Color kBar{1, 1, 1, 0.96f};
const Color kInk{0.16f, 0.14f, 0.24f, 1};
const Color kInstall{0.22f, 0.68f, 0.33f, 1};
const Color kCover{0, 0, 0, 0.55f};

// Where the parts of one orientation sit.
struct Layout {
    // The screen size for which the positions and sizes are written; the canvas scaler maps it to
    // the real screen.
    Vector2 reference;
    Vector2 mediaPosition, mediaSize;  // the banner or video area
    Vector2 barPosition, barSize;      // icon, title and install button
};

// Positions are offsets of a part's centre from the screen's centre, with y pointing up. In
// landscape the media spans y -330 to 410 and the bar -520 to -360, which leaves 30 between them
// and 20 to the lower edge at -540. In portrait the media ends at -550 and the bar starts at -650,
// 100 lower. Moving one part means checking the other against it.
const Layout kLandscape{{1920, 1080}, {0, 40}, {1480, 740}, {0, -440}, {1480, 160}};
const Layout kPortrait{{1080, 1920}, {0, 100}, {1000, 1300}, {0, -760}, {1000, 220}};

// The base of the other builders. It sets no image, sprite or text, so a node made from it alone
// is just an invisible rectangle.
NodeDef Box(const char* name, Vector2 position, Vector2 size) {
    NodeDef def;
    def.name = name;
    def.position = position;
    def.size = size;
    return def;
}

// The buttons' areas are made with this, as their image is what the pointer hits. A picture that
// must let taps through needs raycastTarget switched off, as the icon and the end card do.
NodeDef Solid(const char* name, Vector2 position, Vector2 size, Color color) {
    NodeDef def = Box(name, position, size);
    def.image = true;
    def.color = color;
    return def;
}

// Labels do not take the pointer, so a tap on a caption reaches the button beneath it. The
// information mark is a label too and therefore takes no taps either.
NodeDef Label(const char* name, Vector2 position, Vector2 size, const char* text, int fontSize,
              Color color, TextAlignment alignment = TextAlignment::Center, bool wrap = false) {
    NodeDef def = Box(name, position, size);
    def.text = TextDef{text, fontSize, true, alignment, color, wrap};
    def.raycastTarget = false;
    return def;
}

// A root of its own canvas, scaled from the layout's reference screen.
GameObject* CreateRoot(GameObject* holder, const char* name, const Layout& layout) {
    NodeDef def = StretchedNodeDef(name);
    // Holds the layout by reference, not by copy. The layouts passed in are constants of this
    // namespace, so the reference stays valid however late the lambda runs; a temporary layout
    // would not do.
    def.components = {[&layout](GameObject& object) {
        object.AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
        auto* scaler = object.AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution(layout.reference);
        // Halfway between matching the reference's width and matching its height.
        scaler->SetMatchWidthOrHeight(0.5f);
    }};
    GameObject* root = CreateNode(holder, def);
    NodeDef backdrop = StretchedNodeDef("Backdrop");
    backdrop.image = true;
    backdrop.color = Color(0.05f, 0.05f, 0.08f, 0.94f);  // takes the pointer off the game
    CreateNode(root, backdrop);
    return root;
}

// An area that sizes nothing itself: the sample the media's KeepRatio fits into.
RectTransform* CreateMediaArea(GameObject* root, const Layout& layout) {
    return RectTransform::Of(
        CreateNode(root, Box("MediaArea", layout.mediaPosition, layout.mediaSize)));
}

// The sample is the separate area node and not the object itself, because the KeepRatio changes
// the size of the object it sits on and needs a fixed rectangle to measure against.
KeepRatio* FitInto(GameObject* object, RectTransform* sample) {
    auto* keep = object->AddComponent<KeepRatio>();
    keep->SetSampleRect(sample);
    keep->SetMode1(KeepRatio::Mode::FullObject);
    return keep;
}

// The bar under the media: icon, title and the install button. Returns the install button.
Button* CreateInfoBar(GameObject* root, const Layout& layout, AdsFormatBase& format) {
    GameObject* bar = CreateNode(root, Solid("InfoBar", layout.barPosition, layout.barSize, kBar));
    const float w = layout.barSize.x, h = layout.barSize.y;
    // Leaves 15 above and below the icon: 130 in the landscape bar, 190 in the portrait one. The
    // icon also starts 15 from the bar's left end, so in landscape its centre is at -740 + 15 + 65
    // = -660.
    const float iconSide = h - 30;
    NodeDef icon =
        Solid("iconImage", {-w / 2 + 15 + iconSide / 2, 0}, {iconSide, iconSide}, Color::White());
    icon.raycastTarget = false;
    format.iconImage = CreateNode(bar, icon)->GetComponent<Image>();
    // The portrait bar is 1000 wide and gets the narrower button; the landscape bar, at 1480, gets
    // the wider one.
    const float buttonWidth = w < 1200 ? 260 : 340;
    const float nameLeft = -w / 2 + 30 + iconSide;
    // The 75 is the sum of the gaps: 15 before the icon, 15 after it, 30 before the button and 15
    // behind it. In landscape the title is 1480 - 130 - 340 - 75 = 935 wide and runs from -580 to
    // 355, and the button starts at 385. A change to one gap has to be made here and in the
    // positions.
    const float nameWidth = w - iconSide - buttonWidth - 75;
    format.nameText =
        CreateNode(bar, Label("nameText", {nameLeft + nameWidth / 2, 0}, {nameWidth, h - 20}, "",
                              h < 200 ? 54 : 60, kInk, TextAlignment::Left))
            ->GetComponent<Text>();
    GameObject* install = CreateNode(bar, Solid("downloadBtn", {w / 2 - 15 - buttonWidth / 2, 0},
                                                {buttonWidth, h - 40}, kInstall));
    CreateNode(install,
               Label("Caption", {0, 0}, {buttonWidth, h - 40}, "Install", 52, Color::White()));
    // A child of the root, not of the bar. Anchored at the top-left corner with its centre 36 in
    // from both edges, the 44 wide mark keeps 14 free on each side.
    NodeDef info = Label("inforBtn", {36, -36}, {44, 44}, "i", 30, Color(1, 1, 1, 0.6f));
    info.anchorMin = info.anchorMax = {0, 1};
    format.inforBtn = CreateNode(root, info);
    // Returned rather than stored, because the shared base class has no field for it; each builder
    // puts it in its own format's downloadBtn.
    return install->AddComponent<Button>();
}

// A node anchored at the root's top-right corner.
NodeDef TopRight(const char* name, Vector2 size, Color color) {
    // With anchors and pivot all at the corner, the position is a plain margin of 24 from the top
    // and right edges. A node that changes its size then grows to the left and downwards, and the
    // margin stays.
    NodeDef def = Solid(name, {-24, -24}, size, color);
    def.anchorMin = def.anchorMax = {1, 1};
    def.pivot = {1, 1};
    return def;
}

// Builds the tree and fills the format's references as the nodes come into being, so the format
// component has to be added before them. No click handler is attached here; the buttons are only
// created.
GameObject* BuildInterstitial(GameObject* holder, const char* name, const Layout& layout) {
    GameObject* root = CreateRoot(holder, name, layout);
    auto* format = root->AddComponent<InterstitialsAdsFormat>();
    RectTransform* area = CreateMediaArea(root, layout);

    NodeDef bannerDef = Solid("bannerImage", {0, 0}, layout.mediaSize, Color::White());
    GameObject* banner = CreateNode(area->gameObject(), bannerDef);
    // Makes the whole picture pressable. No field holds this button; it can be reached through the
    // object of bannerImage, on which it sits.
    banner->AddComponent<Button>();
    format->bannerImage = FitInto(banner, area);
    format->downloadBtn = CreateInfoBar(root, layout, *format);

    GameObject* close = CreateNode(root, TopRight("closeBtn", {250, 96}, kCover));
    format->closeBtn = close->AddComponent<Button>();
    format->closeText =
        CreateNode(close, Label("closeText", {-40, 0}, {150, 80}, "Close", 44, Color::White()))
            ->GetComponent<Text>();
    format->closeTimeText =
        CreateNode(close, Label("closeTimeText", {82, 0}, {70, 80}, "5", 48, Color::White()))
            ->GetComponent<Text>();
    // Has the same centre as the countdown, x 82, so the two overlap when both are shown. Neither
    // is hidden here, and both fit to the right of the word "Close", which ends at x 35.
    NodeDef mark = Box("checkMarkCloseObj", {82, 0}, {64, 64});
    mark.sprite = "ad_close";
    mark.fallbackColor = Color(0.9f, 0.3f, 0.3f);
    mark.raycastTarget = false;
    format->checkMarkCloseObj = CreateNode(close, mark);
    return root;
}

// The early-close confirmation, hidden until the close cross is pressed.
StopRewardAdsPopup* CreateStopPopup(GameObject* root) {
    NodeDef def = StretchedNodeDef("stopAdsPopup");
    def.image = true;
    def.color = Color(0, 0, 0, 0.7f);
    GameObject* popupObject = CreateNode(root, def);
    auto* popup = popupObject->AddComponent<StopRewardAdsPopup>();
    NodeDef dialogDef = Box("Dialog", {0, 0}, {860, 440});
    dialogDef.sprite = "panel_box";
    dialogDef.fallbackColor = Color(1, 0.97f, 0.9f);
    GameObject* dialog = CreateNode(popupObject, dialogDef);
    CreateNode(dialog, Label("Question", {0, 80}, {760, 200},
                             "Close the video now? You will not get the reward.", 48, kInk,
                             TextAlignment::Center, true));
    // The two buttons mirror each other around the dialog's middle: this one spans x -370 to -30
    // and the other 30 to 370, which leaves 60 between them and 60 to each side of the 860 wide
    // dialog.
    GameObject* resume = CreateNode(dialog, Solid("resumeBtn", {-200, -120}, {340, 110}, kInstall));
    CreateNode(resume, Label("Caption", {0, 0}, {340, 110}, "Keep watching", 42, Color::White()));
    popup->resumeBtn = resume->AddComponent<Button>();
    GameObject* stop =
        CreateNode(dialog, Solid("stopBtn", {200, -120}, {340, 110}, Color(0.55f, 0.55f, 0.6f)));
    CreateNode(stop, Label("Caption", {0, 0}, {340, 110}, "Close video", 42, Color::White()));
    popup->stopBtn = stop->AddComponent<Button>();
    // Turns off the whole popup, backdrop and dialog together, so activating this one object
    // brings everything back.
    popupObject->SetActive(false);
    return popup;
}

GameObject* BuildVideoReward(GameObject* holder, const char* name, const Layout& layout) {
    GameObject* root = CreateRoot(holder, name, layout);
    auto* format = root->AddComponent<VideoRewardAdsFormat>();
    RectTransform* area = CreateMediaArea(root, layout);

    GameObject* video = CreateNode(area->gameObject(),
                                   Solid("bannerVideo", {0, 0}, layout.mediaSize, Color::White()));
    auto* player = video->AddComponent<VideoPlayer>();
    // The player starts over after the last frame, so a short clip does not leave a still picture
    // while the ad is up.
    player->SetLooping(true);
    video->AddComponent<Button>();
    format->bannerVideo_VideoPlayer = player;
    format->bannerVideo_KeepRatio = FitInto(video, area);

    GameObject* endCard = CreateNode(
        area->gameObject(), Solid("bannerImage", {0, 0}, layout.mediaSize, Color::White()));
    // The end card lies over the video in the same area. Without this it would catch the taps
    // meant for the button on the video object behind it.
    endCard->GetComponent<Image>()->SetRaycastTarget(false);
    format->bannerImage_Image = endCard->GetComponent<Image>();
    format->bannerImage_KeepRatio = FitInto(endCard, area);
    // Hidden at first, so the video is what shows; the card has to be activated to appear.
    endCard->SetActive(false);

    format->downloadBtn = CreateInfoBar(root, layout, *format);

    // The size is read from the format's own field instead of being repeated here, so the template
    // and the format start from one value.
    GameObject* cover = CreateNode(root, TopRight("close_Cover", format->remainSize, kCover));
    format->close_Cover = RectTransform::Of(cover);
    // Shares its centre with the reward text below, so the two would overlap if both had something
    // to show; this one starts out empty. The shift of -45 is about half of the 92 that the close
    // button takes up on the right, 84 plus its margin of 8, which centres the text in what is
    // left.
    NodeDef remain = Label("close_RemainText", {-45, 0}, {420, 80}, "", 34, Color::White());
    remain.anchorMin = remain.anchorMax = {0.5f, 0.5f};
    format->close_RemainText = CreateNode(cover, remain)->GetComponent<Text>();
    format->close_RewardText = CreateNode(cover, Label("close_RewardText", {-45, 0}, {300, 80},
                                                       "Reward earned!", 34, Color(1, 0.85f, 0.3f)))
                                   ->GetComponent<Text>();
    NodeDef closeDef = Box("closeBtn", {-8, 0}, {84, 84});
    // Tied to the middle of the cover's right edge, so the button stays 8 from that edge when the
    // cover changes its width.
    closeDef.anchorMin = closeDef.anchorMax = {1, 0.5f};
    closeDef.pivot = {1, 0.5f};
    closeDef.image = true;
    // Fully transparent: the image only gives the button an area to press, while the visible cross
    // is a child node.
    closeDef.color = Color(1, 1, 1, 0);
    GameObject* close = CreateNode(cover, closeDef);
    format->closeBtn = close->AddComponent<Button>();
    NodeDef cross = StretchedNodeDef("close_XIcon");
    cross.sprite = "ad_close";
    cross.fallbackColor = Color(0.9f, 0.3f, 0.3f);
    // The cross covers the whole button, so it has to let the pointer through to it. Being a node
    // of its own, it can also be shown or hidden without touching the button.
    cross.raycastTarget = false;
    format->close_XIcon = CreateNode(close, cross)->GetComponent<Image>();

    format->stopAdsPopup = CreateStopPopup(root);
    return root;
}

}  // namespace

// Ties each of the four template names to its builder and its layout. It has to run before the
// first of these names is asked for; further calls return at once, so calling it from several
// places does no harm.
void RegisterFormatTemplates() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterTemplate(PimAdsManager::InterstitialLandscape, [](GameObject* holder) {
        // The same name is used for the registration and for the root object, so the two must be
        // changed together, and the layout must suit the orientation in the name.
        return BuildInterstitial(holder, PimAdsManager::InterstitialLandscape, kLandscape);
    });
    Resources::RegisterTemplate(PimAdsManager::InterstitialPortrait, [](GameObject* holder) {
        return BuildInterstitial(holder, PimAdsManager::InterstitialPortrait, kPortrait);
    });
    Resources::RegisterTemplate(PimAdsManager::VideoRewardLandscape, [](GameObject* holder) {
        return BuildVideoReward(holder, PimAdsManager::VideoRewardLandscape, kLandscape);
    });
    Resources::RegisterTemplate(PimAdsManager::VideoRewardPortrait, [](GameObject* holder) {
        return BuildVideoReward(holder, PimAdsManager::VideoRewardPortrait, kPortrait);
    });
}

}  // namespace QOR::Ads::Format
