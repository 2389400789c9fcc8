/*
 * Puts the whole interface together in one pass, in an order set by what each part needs. The
 * canvas and its background come first, then the hidden templates, then the screens that refer to
 * them. GUIManager is created once its references are filled in, and the panels follow because
 * they are handed to it. PlayTimeLimit comes last, since it takes the break panel from the
 * navigator.
 */
#include "game/scene/game_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_node.h"
#include "game/content/content_catalogue.h"
#include "game/manager/data_manager.h"
#include "game/manager/gui_manager.h"
#include "game/panel/break_panel.h"
#include "game/scene/home_builder.h"
#include "game/scene/in_game_content_builder.h"
#include "game/scene/in_mode_builder.h"
#include "game/scene/mode_builder.h"
#include "game/scene/panels_builder.h"
#include "game/scene/topic_menu_builder.h"
#include "game/screens/home_panel.h"
#include "game/screens/mode_content.h"
#include "game/screens/play_time_limit.h"
#include "game/screens/screen_fitters.h"

namespace {

constexpr Engine::Color kSky{0.62f, 0.84f, 0.95f, 1};
constexpr float kOrthographicSize = 15.0f;

Engine::GameObject* BuildCanvas() {
    // The canvas is drawn by an orthographic camera, so a screen point maps onto the board's
    // plane: 1080 screen pixels are 2 * kOrthographicSize world units, and the snap distance of
    // 2 world units is 72 pixels at the 1920x1080 reference.
    Engine::GameObject* eye = Engine::GameObject::Create("Main Camera");
    auto* camera = eye->AddComponent<Engine::Camera>();
    camera->SetBackgroundColor(kSky);
    camera->SetOrthographicSize(kOrthographicSize);
    eye->transform()->SetPosition({0, 0, -10});

    Engine::GameObject* canvas = Engine::GameObject::Create("Canvas");
    canvas->AddComponent<Engine::RectTransform>();
    auto* scaler = canvas->AddComponent<Engine::CanvasScaler>();
    scaler->SetReferenceResolution({1920, 1080});
    canvas->AddComponent<ScreenMatchFitter>();
    canvas->AddComponent<Engine::Canvas>()->SetRenderMode(Engine::RenderMode::ScreenSpaceCamera);
    return canvas;
}

// Sprite "bg_i" lands at index i, and BuildUi picks the home background by index, so the order
// must stay and GUIManager::kHomeBackground must be below 4.
std::vector<std::shared_ptr<Engine::Sprite>> Backgrounds() {
    std::vector<std::shared_ptr<Engine::Sprite>> list;
    for (int i = 0; i < 4; ++i)
        list.push_back(Engine::SpriteRegistry::Get("bg_" + std::to_string(i)));
    return list;
}

}  // namespace

void GameScene::BuildUi() {
    Engine::GameObject* canvas = BuildCanvas();
    GUIManagerRefs refs;
    refs.canvas = canvas;
    refs.listBg = Backgrounds();
    refs.questionImg = Engine::SpriteRegistry::Get("question_mark");

    // The first child of the canvas, so the screens added later are drawn over it. It takes no
    // raycasts and leaves taps to them.
    Engine::UI::NodeDef fill = Engine::UI::StretchedNodeDef("backgroundImg");
    fill.spriteData = refs.listBg[GUIManager::kHomeBackground];
    fill.image = true;
    fill.raycastTarget = false;
    fill.components = {Engine::UI::With<CoverFill>()};
    auto* background = Engine::UI::CreateNode(canvas, fill)->GetComponent<Engine::UI::Image>();
    refs.backgroundImg = background;

    Engine::GameObject* templates = Engine::GameObject::Create("Templates");
    // Switched off before anything is built inside, so no template is ever active in the scene
    // while it sits here.
    templates->SetActive(false);
    templates->AddComponent<Engine::RectTransform>();
    // Built from the innermost screen outwards, because each template takes the next one it opens:
    // the list needs the play screen, and the topic menu needs the list. Both mode screens then
    // share the one menu template.
    Engine::GameObject* play = InGameContentBuilder::BuildTemplate(templates);
    Engine::GameObject* list = BuildInModeTemplate(templates, background, play);
    Engine::GameObject* menu = BuildTopicMenuTemplate(templates, background, list);

    refs.homePanel = BuildHomePanel(canvas, background);
    refs.mode = BuildModeScreen(canvas, background, menu);
    refs.inBasicMode = BuildInBasicModeScreen(canvas, background, menu);
    // The mode screen, not the basic one, is the initial mode content.
    refs.modeContent = refs.mode;
    // The references are passed on construction, so every field has to be set above this line.
    auto* navigator = Engine::GameObject::Create("GUIManager")->AddComponent<GUIManager>(refs);
    // Without a catalogue the panels are still built, with an empty mission list.
    const ContentCatalogue* catalogue = ContentCatalogue::LoadFromResources();
    BuildPanels(*navigator, canvas,
                catalogue ? catalogue->ListMissionSt() : DataManager::MissionList{});
    // Asked for after BuildPanels, which hands the panels to the navigator. If there is none,
    // PlayTimeLimit is given a null panel.
    Engine::GameObject* breakPanel = navigator->BreakPanel();
    Engine::GameObject::Create("PlayTimeLimit")
        ->AddComponent<PlayTimeLimit>(breakPanel ? breakPanel->GetComponent<BreakPanel>()
                                                 : nullptr);
}
