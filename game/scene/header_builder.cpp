/*
 * Supplies the frame that screens are built in: a root with a safe area inside, a header bar along
 * its top and a room for content below. BuildScreenNodes comes first, as the other two functions
 * take the safe area it returns. The header and the room both take their height from
 * UiStyle::kHeaderHeight, so they meet without a gap or an overlap.
 */
#include "game/scene/header_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_node.h"
#include "game/scene/ui_style.h"
#include "game/screens/background_ui.h"
#include "game/screens/screen_fitters.h"

namespace {

using Engine::UI::NodeDef;

// A round header button, anchored to the header's left (side -1) or right (side 1) end.
Engine::UI::Button* HeaderButton(Engine::GameObject* header, const char* name, const char* sprite,
                                 int side, int slot) {
    NodeDef def;
    def.name = name;
    def.sprite = sprite;
    def.anchorMin = def.anchorMax = {side < 0 ? 0.0f : 1.0f, 0.5f};
    // The pivot sits on the same side as the anchor, so the position is the distance from the
    // header's end to the button's near edge.
    def.pivot = {side < 0 ? 0.0f : 1.0f, 0.5f};
    // Slot 0 starts one gap from the end, and each further slot adds a button and a gap: slot 2
    // starts after three gaps and two buttons.
    const float offset =
        UiStyle::kHeaderGap + slot * (UiStyle::kHeaderButton + UiStyle::kHeaderGap);
    def.position = {side < 0 ? offset : -offset, 0};
    def.size = {UiStyle::kHeaderButton, UiStyle::kHeaderButton};
    def.preserveAspect = true;
    def.components = {Engine::UI::With<Engine::UI::Button>()};
    return Engine::UI::CreateNode(header, def)->GetComponent<Engine::UI::Button>();
}

}  // namespace

// The root fills its parent while the inner node is fitted to the safe area, so a screen can put
// art on the root that reaches the edges.
ScreenNodes BuildScreenNodes(Engine::GameObject* parent, const std::string& name) {
    ScreenNodes nodes;
    nodes.root = Engine::UI::CreateNode(parent, Engine::UI::StretchedNodeDef(name));
    NodeDef safe = Engine::UI::StretchedNodeDef("safeArea");
    safe.components = {Engine::UI::With<SafeAreaFitter>(/*keepClearOfBanner=*/true)};
    nodes.safeArea = Engine::UI::CreateNode(nodes.root, safe);
    return nodes;
}

Engine::GameObject* BuildRoomBelowHeader(Engine::GameObject* safeArea, const std::string& name) {
    NodeDef room = Engine::UI::StretchedNodeDef(name);
    // Takes the header's height off a stretched node. Moving the centre down by half of it keeps
    // the bottom edge in place, so the whole cut falls at the top.
    room.size = {0, -UiStyle::kHeaderHeight};
    room.position = {0, -UiStyle::kHeaderHeight / 2};
    return Engine::UI::CreateNode(safeArea, room);
}

BackgroundUI* BuildHeader(Engine::GameObject* safeArea, const HeaderDef& def) {
    NodeDef bar;
    bar.name = "backgroundUI";
    bar.anchorMin = {0, 1};
    bar.anchorMax = {1, 1};
    // The pivot at the top makes the bar hang down from the safe area's upper edge.
    bar.pivot = {0.5f, 1};
    bar.size = {0, UiStyle::kHeaderHeight};
    Engine::GameObject* header = Engine::UI::CreateNode(safeArea, bar);
    // The bar's art runs on to the screen's edges; the buttons stay inside the safe area.
    NodeDef art = Engine::UI::StretchedNodeDef("bar");
    art.sprite = "header_bar";
    art.raycastTarget = false;
    art.components = {Engine::UI::With<SafeAreaBleed>()};
    // Created before the buttons and the title, so they are drawn over the art.
    Engine::UI::CreateNode(header, art);

    BackgroundUIRefs refs;
    refs.backBtn = HeaderButton(header, "backBtn", "btn_back", -1, 0);
    // A button that is not wanted is hidden, not left out. Its reference stays valid, and the
    // other buttons keep their slots.
    if (!def.backButton) refs.backBtn->gameObject()->SetActive(false);

    NodeDef title;
    title.name = "title";
    title.anchorMin = {0, 0};
    title.anchorMax = {1, 1};
    // Clear of two buttons on each side, whichever side has more.
    const float inset = 2 * (UiStyle::kHeaderButton + UiStyle::kHeaderGap) + UiStyle::kHeaderGap;
    // The negative width trims both ends of the stretched title. Each end loses two buttons and
    // three gaps; the button in slot 1 ends after two buttons and two gaps, so one gap remains
    // before the title.
    title.size = {-2 * inset, 0};
    title.text = Engine::UI::TextDef{.text = def.title,
                                     .fontSize = UiStyle::kTitleSize,
                                     .bold = true,
                                     .color = UiStyle::kInk,
                                     .wrap = false};
    title.raycastTarget = false;
    refs.title = Engine::UI::CreateNode(header, title)->GetComponent<Engine::UI::Text>();

    refs.settingBtn = HeaderButton(header, "settingBtn", "btn_settings", 1, 0);
    refs.frameBtn = HeaderButton(header, "frameBtn", "btn_frame", 1, 1);
    if (!def.frameButton) refs.frameBtn->gameObject()->SetActive(false);
    refs.shopBtn = HeaderButton(header, "shopBtn", "btn_shop", 1, 2);
    refs.backgroundImg = def.background;
    // Added last, because the component receives the references when it is created.
    return header->AddComponent<BackgroundUI>(refs);
}
