/*
 * Builds both two-way choice screens from one shared routine, so they differ only in their names,
 * titles, pictures and captions. The public builders pass plain English strings, and the
 * translation happens further in: the title on its way into the header, each caption as its button
 * is built. The header, the two buttons and the menu template are gathered in one ModeContentRefs
 * for the ModeContent on the screen's root, and the root is hidden before that component is
 * returned.
 */
#include "game/scene/mode_builder.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_node.h"
#include "game/manager/texts.h"
#include "game/scene/header_builder.h"
#include "game/scene/ui_style.h"
#include "game/screens/mode_content.h"

namespace {

struct Choice {
    const char* sprite;
    // Still untranslated here; ChoiceButton runs it through Texts::Tr, so a caller must not
    // translate it first.
    const char* caption;
};

// One big choice: its picture is the button, with the caption underneath.
Engine::UI::Button* ChoiceButton(Engine::GameObject* parent, const char* name, const Choice& choice,
                                 float x) {
    Engine::UI::NodeDef def;
    def.name = name;
    def.position = {x, 40};
    def.size = {UiStyle::kModeChoice, UiStyle::kModeChoice};
    def.sprite = choice.sprite;
    def.preserveAspect = true;
    def.components = {Engine::UI::With<Engine::UI::Button>()};
    Engine::GameObject* button = Engine::UI::CreateNode(parent, def);

    Engine::UI::NodeDef caption;
    caption.name = "caption";
    // Anchored to the button's bottom edge and hung by its own top edge, so the caption starts 16
    // below the button whatever the button's size.
    caption.anchorMin = caption.anchorMax = {0.5f, 0};
    caption.pivot = {0.5f, 1};
    caption.position = {0, -16};
    caption.size = {UiStyle::kModeChoice + 220, 110};
    caption.text = Engine::UI::TextDef{.text = Texts::Tr(choice.caption),
                                       .fontSize = UiStyle::kCaptionSize,
                                       .bold = true,
                                       .color = UiStyle::kInk,
                                       .wrap = false};
    caption.raycastTarget = false;
    Engine::UI::CreateNode(button, caption);
    return button->GetComponent<Engine::UI::Button>();
}

ModeContent* BuildChoiceScreen(Engine::GameObject* canvas, const std::string& name,
                               const std::string& title, Engine::UI::Image* background,
                               Engine::GameObject* menuTemplate, const Choice& left,
                               const Choice& right) {
    const ScreenNodes screen = BuildScreenNodes(canvas, name);
    ModeContentRefs refs;
    refs.backgroundUI =
        BuildHeader(screen.safeArea, {.title = Texts::Tr(title), .background = background});
    // The buttons' centres end up kModeChoice + 320 apart, which leaves 320 between the two
    // buttons. The captions are 220 wider than the buttons, so 100 is still left between the two
    // caption boxes.
    constexpr float kApart = 0.5f * UiStyle::kModeChoice + 160;
    refs.leftMode = ChoiceButton(screen.safeArea, "leftMode", left, -kApart);
    refs.rightMode = ChoiceButton(screen.safeArea, "rightMode", right, kApart);
    refs.menuContent = menuTemplate;
    auto* content = screen.root->AddComponent<ModeContent>(refs);
    screen.root->SetActive(false);
    return content;
}

}  // namespace

ModeContent* BuildModeScreen(Engine::GameObject* canvas, Engine::UI::Image* background,
                             Engine::GameObject* menuTemplate) {
    return BuildChoiceScreen(canvas, "mode", "Play", background, menuTemplate,
                             {"mode_basic", "Basic"}, {"mode_special", "Special"});
}

ModeContent* BuildInBasicModeScreen(Engine::GameObject* canvas, Engine::UI::Image* background,
                                    Engine::GameObject* menuTemplate) {
    return BuildChoiceScreen(canvas, "inBasicMode", "Basic", background, menuTemplate,
                             {"mode_hidden_shape", "Hidden Shape"},
                             {"mode_shape_by_shape", "Shape by Shape"});
}
