#include "game/scene/in_game_content_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_node.h"
#include "game/scene/header_builder.h"
#include "game/scene/ui_style.h"
#include "game/screens/hand_point.h"
#include "game/screens/in_game_content1.h"
#include "game/screens/screen_fitters.h"
#include "game/screens/tray_layout.h"

namespace InGameContentBuilder {
namespace {

using Engine::UI::CreateNode;
using Engine::UI::NodeDef;

// The left column under the header: the preview at the top, the tray below it down to the safe
// area's bottom (above the banner's band). The preview hangs from the safe area's top edge and
// the tray takes the height left, so a shorter safe area (a home bar, a banner) tucks neither
// under the header nor under the other (at 1080 without a banner the tray is 680 high).
constexpr Engine::Vector2 kColumn{-780, 0};
constexpr float kColumnGap = 20;
constexpr float kPreviewTop = UiStyle::kHeaderHeight + kColumnGap;
constexpr Engine::Vector2 kPreviewPosition{kColumn.x,
                                           -(kPreviewTop + InGameContent1::kPreviewBox / 2)};
constexpr float kTrayTop = kPreviewTop + InGameContent1::kPreviewBox + kColumnGap;
constexpr float kTrayBottom = 20;
constexpr float kTrayWidth = 300;
// The tray is stretched between two unequal margins, so its centre shifts by half their
// difference. A tray 590 high at 1080 with 110 free below has 380 free above: (110 - 380) / 2 =
// -135.
constexpr Engine::Vector2 kTrayPosition{kColumn.x, (kTrayBottom - kTrayTop) / 2};
// A piece in the tray is fitted into this box, never drawn larger than on the board.
constexpr Engine::Vector2 kTrayCell{230, 230};
constexpr float kTraySpacing = 28.0f;
constexpr Engine::Vector2 kSquareFrameSize{1000, 1000};
constexpr Engine::Color kTrayColor{1, 1, 1, 0.55f};
constexpr Engine::Color kOverlayColor{0, 0, 0, 0.55f};

Engine::UI::Image* ImageOf(Engine::GameObject* object) {
    return object->GetComponent<Engine::UI::Image>();
}

Engine::GameObject* BuildFrame(Engine::GameObject* screen) {
    NodeDef def;
    def.name = "frame";
    def.position = {kBoardX, kBoardY};
    def.size = kSquareFrameSize;
    def.image = true;
    def.raycastTarget = false;
    Engine::GameObject* frame = CreateNode(screen, def);
    // Scaled rather than resized, so everything placed inside shrinks with it. The 1000 square is
    // drawn 700 wide, from x -185 to 515 and from y -390 to 310 around the centre, which leaves
    // 150 free along the bottom at 1080.
    frame->transform()->SetLocalScale({kBoardScale, kBoardScale, 1});
    return frame;
}

Engine::UI::ScrollRect* BuildTray(Engine::GameObject* screen) {
    NodeDef def;
    def.name = "scrollView";
    def.anchorMin = {0.5f, 0};
    def.anchorMax = {0.5f, 1};
    def.position = kTrayPosition;
    // With the anchors at the bottom and top edges, the height is what gets subtracted from the
    // safe area's height: both margins together.
    def.size = {kTrayWidth, -(kTrayTop + kTrayBottom)};
    Engine::GameObject* view = CreateNode(screen, def);
    NodeDef viewportDef = Engine::UI::StretchedNodeDef("viewport");
    viewportDef.sprite = "panel_small";
    viewportDef.color = kTrayColor;
    viewportDef.fallbackColor = kTrayColor;
    Engine::GameObject* viewport = CreateNode(view, viewportDef);
    auto* scroll = view->AddComponent<Engine::UI::ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    // The scroll view gets a viewport but no content here; BuildTrayContentTemplate makes the
    // pattern for the content separately.
    scroll->SetViewport(Engine::RectTransform::Of(viewport));
    return scroll;
}

Engine::RectTransform* BuildTrayContentTemplate(Engine::GameObject* screen) {
    NodeDef def;
    def.name = "puzzleScrollZonePb";
    // Hangs from the top edge with a top pivot, so the content extends downwards from the tray's
    // first piece as its height grows from 0.
    def.anchorMin = {0, 1};
    def.anchorMax = {1, 1};
    def.pivot = {0.5f, 1};
    def.size = {0, 0};
    def.active = false;
    def.components.push_back(Engine::UI::With<TrayLayout>(kTrayCell, kBoardScale, kTraySpacing));
    return Engine::RectTransform::Of(CreateNode(screen, def));
}

Engine::UI::Image* BuildPreview(Engine::GameObject* screen) {
    NodeDef def;
    def.name = "pictureSample";
    def.anchorMin = {0.5f, 1};
    def.anchorMax = {0.5f, 1};
    def.position = kPreviewPosition;
    def.size = {InGameContent1::kPreviewBox, InGameContent1::kPreviewBox};
    def.image = true;
    def.raycastTarget = false;
    return ImageOf(CreateNode(screen, def));
}

Engine::GameObject* BuildDragLayer(Engine::GameObject* screen) {
    Engine::GameObject* layer = CreateNode(screen, Engine::UI::StretchedNodeDef("cloneZone"));
    layer->transform()->SetLocalScale({kBoardScale, kBoardScale, 1});
    return layer;
}

Engine::ParticleSystem* BuildStar(Engine::GameObject* screen) {
    NodeDef def;
    def.name = "starConfetti";
    def.size = {10, 10};
    Engine::GameObject* object = CreateNode(screen, def);
    auto* star = object->AddComponent<Engine::ParticleSystem>();
    star->UsePreset(Engine::ParticlePreset::StarBurst);
    // A snap's stars are seen at arm's length on a phone: a good part of a piece's size.
    star->settings().sizeMin = kSnapStarSize.x;
    star->settings().sizeMax = kSnapStarSize.y;
    if (Engine::SpriteRegistry::Has("particle_star")) {
        star->SetSprite(Engine::SpriteRegistry::Get("particle_star"));
    }
    return star;
}

Engine::GameObject* BuildOverlay(Engine::GameObject* screen) {
    NodeDef def = Engine::UI::StretchedNodeDef("blackLockAction");
    def.image = true;
    def.color = kOverlayColor;
    def.active = false;
    return CreateNode(screen, def);
}

// Drawn over everything else; laid on the same room as the safe area, so its two points sit at
// the tray's and the board's places.
HandPoint* BuildHand(Engine::GameObject* screen) {
    NodeDef def = Engine::UI::StretchedNodeDef("handPoint");
    def.components = {Engine::UI::With<SafeAreaFitter>(/*keepClearOfBanner=*/true)};
    Engine::GameObject* holder = CreateNode(screen, def);
    NodeDef start;
    start.name = "puzzleScrollIngame";
    start.position = kTrayPosition + Engine::Vector2{40, 120};
    start.size = {10, 10};
    NodeDef end = start;
    end.name = "mainPictureIngame";
    end.position = {kBoardX, kBoardY};
    NodeDef hand;
    hand.name = "picture";
    hand.sprite = "hint_hand";
    hand.size = {160, 160};
    hand.raycastTarget = false;
    hand.active = false;
    auto* startPoint = Engine::RectTransform::Of(CreateNode(holder, start));
    auto* endPoint = Engine::RectTransform::Of(CreateNode(holder, end));
    Engine::UI::Image* handImage = ImageOf(CreateNode(holder, hand));
    return holder->AddComponent<HandPoint>(handImage, startPoint, endPoint);
}

}  // namespace

Engine::GameObject* BuildTemplate(Engine::GameObject* parent) {
    // The board, the tray and the header keep to the safe area; the drag layer, the star, the
    // overlay and the hand cover the whole screen.
    const ScreenNodes nodes = BuildScreenNodes(parent, "InGameContent1");
    Engine::GameObject* screen = nodes.root;
    screen->SetActive(false);
    InGameContent1Fields fields;
    fields.frame = ImageOf(BuildFrame(nodes.safeArea));
    fields.scrollView = BuildTray(nodes.safeArea);
    fields.puzzleScrollZonePb = BuildTrayContentTemplate(nodes.safeArea);
    fields.pictureSample = BuildPreview(nodes.safeArea);
    // No frame button during a puzzle, as the settings panel hides its own: the chooser is a
    // screen of the navigator, and opening it would leave the puzzle behind.
    fields.backgroundUI = BuildHeader(nodes.safeArea, HeaderDef{.frameButton = false});
    fields.cloneZone = BuildDragLayer(screen);
    fields.starConfetti = BuildStar(screen);
    fields.blackLockAction = BuildOverlay(screen);
    fields.handPoint = BuildHand(screen);
    screen->AddComponent<InGameContent1>(fields);
    return screen;
}

}  // namespace InGameContentBuilder
