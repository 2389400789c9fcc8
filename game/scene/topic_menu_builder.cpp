/*
 * Builds two templates side by side under the holder: a single topic button and the menu screen
 * with its header and grid. The references are gathered in one struct while the nodes are made and
 * handed to TopicMenuContent last, once they are all set.
 */
#include "game/scene/topic_menu_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/ui_node.h"
#include "game/scene/header_builder.h"
#include "game/scene/ui_style.h"
#include "game/screens/item_click.h"
#include "game/screens/topic_menu_content.h"

namespace {

Engine::GameObject* BuildTopicButton(Engine::GameObject* templates) {
    Engine::UI::NodeDef def;
    def.name = "topicPb";
    def.size = {UiStyle::kTopicButton, UiStyle::kTopicButton};
    def.image = true;
    def.preserveAspect = true;
    def.components = {Engine::UI::With<Engine::UI::Button>()};
    Engine::GameObject* button = Engine::UI::CreateNode(templates, def);
    // TopicBtn takes the Button that the node definition adds, so the node has to be created
    // first.
    button->AddComponent<TopicBtn>(button->GetComponent<Engine::UI::Button>());
    return button;
}

}  // namespace

Engine::GameObject* BuildTopicMenuTemplate(Engine::GameObject* templates,
                                           Engine::UI::Image* background,
                                           Engine::GameObject* listTemplate) {
    const ScreenNodes screen = BuildScreenNodes(templates, "topicMenu");
    TopicMenuContentRefs refs;
    refs.backgroundUI = BuildHeader(screen.safeArea, {.title = "", .background = background});
    refs.topicPb = BuildTopicButton(templates);

    // Centred in the room under the header; the grid sizes itself around its centre.
    Engine::GameObject* room = BuildRoomBelowHeader(screen.safeArea, "topics");
    Engine::UI::NodeDef grid;
    grid.name = "content";
    // Zero size is enough because SetFitContent below lets the grid size itself.
    grid.size = {0, 0};
    Engine::GameObject* content = Engine::UI::CreateNode(room, grid);
    auto* layout = content->AddComponent<Engine::UI::GridLayoutGroup>();
    layout->SetCellSize({UiStyle::kTopicButton, UiStyle::kTopicButton});
    // Three 360-unit columns with two gaps of 70 make a grid 1220 units wide; rows repeat every
    // 420 units.
    layout->SetSpacing({70, 60});
    layout->SetConstraint(Engine::UI::GridConstraint::FixedColumnCount, 3);
    layout->SetFitContent(true);
    refs.content = content;
    // The picture list's template is passed on as it is, not copied here.
    refs.inModePb = listTemplate;
    screen.root->AddComponent<TopicMenuContent>(refs);
    return screen.root;
}
