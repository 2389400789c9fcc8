/*
 * Assembles the frame chooser from three pieces: the title and buttons at fixed places, a sideways
 * scroll view, and one inactive entry that serves as a pattern. The scroll view's content is left
 * empty here; the panel receives the pattern and the missions and has what it needs to fill it.
 * The layout constants are shared between the pieces, so a change to the arrow room or the frame
 * height moves the scroll view, the arrows and the entries together.
 */
#include "game/scene/frame_panel_builder.h"

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/manager/texts.h"
#include "game/panel/frame_item.h"
#include "game/panel/frame_panel.h"
#include "game/scene/panel_layout.h"

namespace {

// An entry: its frame above its buttons, 680 high, so that a notch, a home bar and the banner
// leave room for it below the title.
constexpr Engine::Vector2 kEntrySize{560, 680};
constexpr float kFrameY = 80;
// The entry reaches 340 below its centre. A button 160 high centred at -250 ends at -330, which
// leaves 10 units.
constexpr float kButtonY = -250;
// The arrows beside the scroll view, and the room each takes from its width.
constexpr Engine::Vector2 kArrowSize{160, 160};
// An arrow is 160 wide, so 20 units stay free on each side of it.
constexpr float kArrowRoom = 200;

// Builds the pattern inactive, so that it is not seen itself. A copy therefore has to be activated
// before it shows.
Engine::GameObject* BuildEntryTemplate(Engine::GameObject* root) {
    Engine::UI::NodeDef def;
    def.name = "framePb";
    def.size = kEntrySize;
    def.active = false;
    Engine::GameObject* entry = Engine::UI::CreateNode(root, def);

    Engine::UI::NodeDef frameDef;
    frameDef.name = "frame";
    frameDef.position = {0, kFrameY};
    frameDef.size = {FrameItem::kFrameBox, FrameItem::kFrameBox};
    frameDef.image = true;
    frameDef.raycastTarget = false;
    Engine::GameObject* frame = Engine::UI::CreateNode(entry, frameDef);

    auto* item = entry->AddComponent<FrameItem>();
    item->frame = frame->GetComponent<Engine::UI::Image>();
    item->lockBtn = PanelLayout::SpriteButton(entry, "lockBtn", "lock", {0, kFrameY}, {160, 160});
    item->changeBtn =
        PanelLayout::SpriteButton(entry, "changeBtn", "frame_choosable", {0, kButtonY}, {260, 130});
    // This button covers x from -180 to -20 and the mission button 20 to 180. The change button
    // covers -130 to 130 at the same height, so it would overlap both if they were shown together.
    item->watchAdsBtn = PanelLayout::SpriteButton(entry, "watchAdsBtn", "watch_video",
                                                  {-100, kButtonY}, {160, 160});
    item->missionBtn =
        PanelLayout::SpriteButton(entry, "missionBtn", "mission", {100, kButtonY}, {160, 160});
    // The order matters to whoever indexes this: the choosable picture, which changeBtn also
    // starts with, comes first and the chosen one second.
    item->claimImg = {Engine::SpriteRegistry::Get("frame_choosable"),
                      Engine::SpriteRegistry::Get("frame_chosen")};
    return entry;
}

Engine::UI::ScrollRect* BuildScroll(Engine::GameObject* root) {
    Engine::UI::NodeDef scrollDef = Engine::UI::StretchedNodeDef("scollRect");
    // From below the title (190 from the top) to 20 above the bottom.
    scrollDef.size = {-80 - 2 * kArrowRoom, -210};
    // The 190 units cut from the top and 20 from the bottom add up to the 210 taken off the
    // height. Their uneven split moves the centre down by (190 - 20) / 2 = 85.
    scrollDef.position = {0, -85};
    Engine::GameObject* scroll = Engine::UI::CreateNode(root, scrollDef);
    Engine::GameObject* viewport =
        Engine::UI::CreateNode(scroll, Engine::UI::StretchedNodeDef("Viewport"));

    // Full height of the viewport and zero width, pinned to the left edge. With the pivot on that
    // edge too, the content grows to the right as the grid widens it.
    Engine::UI::NodeDef contentDef;
    contentDef.name = "Content";
    contentDef.anchorMin = {0, 0};
    contentDef.anchorMax = {0, 1};
    contentDef.pivot = {0, 0.5f};
    contentDef.size = {0, 0};
    Engine::GameObject* content = Engine::UI::CreateNode(viewport, contentDef);
    auto* grid = content->AddComponent<Engine::UI::GridLayoutGroup>();
    grid->SetCellSize(kEntrySize);
    grid->SetSpacing({40, 0});
    grid->SetPadding({20, 20, 0, 0});
    grid->SetConstraint(Engine::UI::GridConstraint::FixedRowCount, 1);
    // The width follows the entries, which gives the scroll view its range. Three entries take 3 *
    // 560 + 2 * 40 = 1760 units, plus the padding.
    grid->SetFitContent(true);

    auto* scrollRect = scroll->AddComponent<Engine::UI::ScrollRect>();
    scrollRect->SetViewport(Engine::RectTransform::Of(viewport));
    scrollRect->SetContent(Engine::RectTransform::Of(content));
    scrollRect->SetHorizontal(true);
    scrollRect->SetVertical(false);
    return scrollRect;
}

}  // namespace

FramePanel* BuildFramePanel(Engine::GameObject* canvas,
                            std::vector<std::shared_ptr<const MissionSt>> missions) {
    Engine::GameObject* root = PanelLayout::Screen(canvas, "FramePanel", "bg_1");
    Engine::UI::TextDef title;
    title.text = Texts::Tr("Frames");
    title.fontSize = 96;
    title.bold = true;
    Engine::UI::NodeDef titleDef;
    titleDef.name = "title";
    titleDef.anchorMin = titleDef.anchorMax = {0.5f, 1};
    // Covers 40 to 180 units from the top, 10 short of the scroll view.
    titleDef.position = {0, -110};
    titleDef.size = {800, 140};
    titleDef.text = title;
    titleDef.raycastTarget = false;

    auto* panel = root->AddComponent<FramePanel>();
    panel->title = Engine::UI::CreateNode(root, titleDef)->GetComponent<Engine::UI::Text>();
    panel->exitBtn =
        PanelLayout::AnchoredButton(root, "exitBtn", "btn_back", {0, 1}, {120, -120}, {160, 160});
    panel->scollRect = BuildScroll(root);
    // Level with the entries' frames, at the edges of the room the scroll view leaves.
    const float arrowY = -85 + kFrameY;
    // The centre lies at 40 + 100 = 140 from the edge, in the middle of the free strip from 40 to
    // 240. The right arrow mirrors this.
    panel->scrollLeftBtn = PanelLayout::AnchoredButton(root, "scrollLeftBtn", "btn_back", {0, 0.5f},
                                                       {40 + kArrowRoom / 2, arrowY}, kArrowSize);
    panel->scrollRightBtn = PanelLayout::AnchoredButton(
        root, "scrollRightBtn", "btn_next", {1, 0.5f}, {-40 - kArrowRoom / 2, arrowY}, kArrowSize);
    panel->framePb = BuildEntryTemplate(root);
    // The list came in by value, so it is moved on without copying the shared pointers.
    panel->testMission = std::move(missions);
    return panel;
}
