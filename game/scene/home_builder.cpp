/*
 * Assembles the home screen: a header without a back button, a title text and a play button, all
 * inside the screen's safe area. The play button and the header are then passed to the HomePanel
 * component on the screen's root, which is what the caller gets back.
 */
#include "game/scene/home_builder.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_node.h"
#include "game/manager/texts.h"
#include "game/scene/header_builder.h"
#include "game/scene/ui_style.h"
#include "game/screens/home_panel.h"

HomePanel* BuildHomePanel(Engine::GameObject* canvas, Engine::UI::Image* background) {
    const ScreenNodes screen = BuildScreenNodes(canvas, "homePanel");
    BackgroundUI* header =
        BuildHeader(screen.safeArea, {.title = "", .backButton = false, .background = background});

    Engine::UI::NodeDef name;
    name.name = "gameTitle";
    // Offsets run from the safe area's centre: the title, 200 high, spans 100 to 300 above it,
    // while the button's centre lies 170 below.
    name.position = {0, 200};
    name.size = {1400, 200};
    name.text = Engine::UI::TextDef{
        .text = Texts::Tr("Shape Puzzle"), .fontSize = 150, .bold = true, .color = UiStyle::kInk};
    name.raycastTarget = false;
    Engine::UI::CreateNode(screen.safeArea, name);

    Engine::UI::NodeDef play;
    play.name = "playBtn";
    play.position = {0, -170};
    play.size = {UiStyle::kPlayButton, UiStyle::kPlayButton};
    play.sprite = "play_button";
    play.preserveAspect = true;
    play.components = {Engine::UI::With<Engine::UI::Button>()};
    auto* playBtn =
        Engine::UI::CreateNode(screen.safeArea, play)->GetComponent<Engine::UI::Button>();
    return screen.root->AddComponent<HomePanel>(playBtn, header);
}
