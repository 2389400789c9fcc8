#include "game/scene/in_mode_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_node.h"
#include "game/scene/header_builder.h"
#include "game/scene/ui_style.h"
#include "game/screens/in_mode_content.h"
#include "game/screens/item_topic_btn.h"
#include "game/screens/screen_fitters.h"

namespace {

using Engine::UI::NodeDef;

// A 600 px frame drawn at 0.8 is 480 px wide, which leaves 20 px between neighbours in a 500 px
// cell and 120 px in a 600 px one.
constexpr float kEntryLookScale = 0.8f;

Engine::GameObject* BuildEntry(Engine::GameObject* templates) {
    NodeDef entry;
    entry.name = "itemTopic";
    entry.size = {600, 550};
    entry.image = true;
    entry.color = Engine::Color::Clear();  // the hit area of the whole cell
    entry.components = {Engine::UI::With<Engine::UI::Button>()};
    Engine::GameObject* root = Engine::UI::CreateNode(templates, entry);

    // The list sizes the frame into a 600 px box whatever the cell; drawn smaller, neighbouring
    // frames keep apart in the 500 px cells of the wide modes too.
    NodeDef picture;
    picture.name = "picture";
    picture.image = true;
    picture.raycastTarget = false;
    ItemTopicBtnRefs refs;
    refs.picture = Engine::UI::CreateNode(root, picture)->GetComponent<Engine::UI::Image>();
    NodeDef frame = picture;
    frame.name = "frame";
    refs.frame = Engine::UI::CreateNode(root, frame)->GetComponent<Engine::UI::Image>();
    for (Engine::UI::Image* image : {refs.picture.Get(), refs.frame.Get()}) {
        image->transform()->SetLocalScale({kEntryLookScale, kEntryLookScale, 1});
    }

    NodeDef lock = Engine::UI::StretchedNodeDef("lockBtn");
    lock.image = true;
    lock.color = {1, 1, 1, 0.45f};  // a veil over the locked picture
    lock.components = {Engine::UI::With<Engine::UI::Button>()};
    Engine::GameObject* lockNode = Engine::UI::CreateNode(root, lock);
    NodeDef padlock;
    padlock.name = "lock";
    padlock.sprite = "lock";
    padlock.size = {200, 200};
    padlock.raycastTarget = false;
    Engine::UI::CreateNode(lockNode, padlock);
    refs.lockBtn = lockNode->GetComponent<Engine::UI::Button>();

    // A picture left half done: the hint hand at the entry's corner, over the picture.
    NodeDef halfDone;
    halfDone.name = "halfDone";
    halfDone.sprite = "hint_hand";
    halfDone.size = {150, 150};
    halfDone.position = {190, 150};
    halfDone.raycastTarget = false;
    Engine::GameObject* mark = Engine::UI::CreateNode(root, halfDone);
    mark->SetActive(false);
    refs.halfDone = mark->GetComponent<Engine::UI::Image>();

    refs.button = root->GetComponent<Engine::UI::Button>();
    refs.button->SetTargetGraphic(refs.picture.Get());
    root->AddComponent<ItemTopicBtn>(refs);
    return root;
}

}  // namespace

Engine::GameObject* BuildInModeTemplate(Engine::GameObject* templates,
                                        Engine::UI::Image* background,
                                        Engine::GameObject* playTemplate) {
    const ScreenNodes screen = BuildScreenNodes(templates, "inModeContent");
    InModeContentRefs refs;
    refs.backgroundUI = BuildHeader(screen.safeArea, {.title = "", .background = background});
    refs.itemTopic = BuildEntry(templates);
    refs.ingameContent = playTemplate;
    // No square frame of the content is wide art, so specialFrames stays empty.

    Engine::GameObject* below = BuildRoomBelowHeader(screen.safeArea, "room");

    NodeDef view = Engine::UI::StretchedNodeDef("scrollView");
    view.components = {Engine::UI::With<ScaledFill>(UiStyle::kPictureGridScale)};
    Engine::GameObject* scrollView = Engine::UI::CreateNode(below, view);
    NodeDef port = Engine::UI::StretchedNodeDef("viewport");
    port.image = true;
    port.color = Engine::Color::Clear();  // drags anywhere in the list scroll it
    Engine::GameObject* viewport = Engine::UI::CreateNode(scrollView, port);

    NodeDef grid;
    grid.name = "content";
    // Anchor and pivot both sit at the top centre, so the first row stays in place and the list
    // grows downwards as entries are added.
    grid.anchorMin = grid.anchorMax = {0.5f, 1};
    grid.pivot = {0.5f, 1};
    grid.size = {0, 0};
    Engine::GameObject* content = Engine::UI::CreateNode(viewport, grid);
    auto* layout = content->AddComponent<Engine::UI::GridLayoutGroup>();
    layout->SetConstraint(Engine::UI::GridConstraint::FixedColumnCount, 3);
    // Room at the end, so the last row scrolls clear of the banner at the screen's bottom.
    layout->SetPadding({.left = 0, .right = 0, .top = 40, .bottom = 240});
    layout->SetFitContent(true);
    refs.content = layout;

    // The ScrollRect goes on the outer node and needs the viewport and the content, so both are
    // created first.
    auto* scroll = scrollView->AddComponent<Engine::UI::ScrollRect>();
    scroll->SetViewport(Engine::RectTransform::Of(viewport));
    scroll->SetContent(Engine::RectTransform::Of(content));
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    screen.root->AddComponent<InModeContent>(refs);
    return screen.root;
}
