#include "game/scene/grown_ups_corner_builder.h"

#include <string>

#include "engine/ui/text.h"
#include "game/panel/grown_ups_corner.h"
#include "game/panel/overlay_back_key.h"
#include "game/scene/panel_layout.h"
#include "game/scene/ui_style.h"

namespace {

using GrownUpsCornerLayout::kFirstRowY;
using GrownUpsCornerLayout::kRowHeight;
using GrownUpsCornerLayout::RightRow;

constexpr Engine::Vector2 kBox{1780, 1020};  // the height of a notched phone's safe area
constexpr float kLeftLabelX = -590;
constexpr Engine::Vector2 kLabelSize{500, 120};
constexpr float kSwitchX = -180;
constexpr Engine::Vector2 kSwitchSize{220, 120};
constexpr float kStepLabelX = 150;
constexpr Engine::Vector2 kStepLabelSize{240, 120};
constexpr float kFirstStepX = 360;
constexpr float kStepPitch = 135;
constexpr Engine::Vector2 kStepSize{125, 120};
constexpr int kLabelFont = 50;
constexpr int kStepFont = 42;

float LeftRowY(int row) {
    return kFirstRowY - kRowHeight * static_cast<float>(row);
}

Engine::UI::TextDef Label(const char* text, Engine::TextAlignment alignment) {
    Engine::UI::TextDef def;
    def.text = text;
    def.fontSize = kLabelFont;
    def.bold = true;
    def.alignment = alignment;
    def.color = UiStyle::kInk;
    def.wrap = false;
    return def;
}

Engine::UI::Button* SwitchRow(Engine::GameObject* box, int row, const std::string& name,
                              const char* label) {
    const float y = LeftRowY(row);
    PanelLayout::MakeText(box, name + "Label", Label(label, Engine::TextAlignment::Left),
                          {kLeftLabelX, y}, kLabelSize);
    return PanelLayout::LabelButton(box, name + "Btn", "answer_button", "Off", {kSwitchX, y},
                                    kSwitchSize);
}

GrownUpsCorner::Steps StepRow(Engine::GameObject* box, int row, const std::string& name,
                              const char* label, const char* const (&steps)[4]) {
    const float y = RightRow(row).y;
    PanelLayout::MakeText(box, name + "Label", Label(label, Engine::TextAlignment::Left),
                          {kStepLabelX, y}, kStepLabelSize);
    GrownUpsCorner::Steps buttons;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Engine::Vector2 at{kFirstStepX + kStepPitch * static_cast<float>(i), y};
        Engine::UI::Button* button = PanelLayout::LabelButton(
            box, name + "Btns_" + std::to_string(i), "answer_button", steps[i], at, kStepSize);
        if (auto* text = button->GetComponentInChildren<Engine::UI::Text>())
            text->SetFontSize(kStepFont);
        buttons[i] = button;
    }
    return buttons;
}

constexpr const char* kDataText =
    "Progress and settings stay on this device. The game shows ads and counts how often they "
    "are shown and tapped, and sends play events to analytics.";

void DataRow(Engine::GameObject* box, GrownUpsCorner* corner) {
    Engine::UI::TextDef text;
    text.text = kDataText;
    text.fontSize = 28;
    text.alignment = Engine::TextAlignment::Left;
    text.color = UiStyle::kInk;
    const Engine::Vector2 at = RightRow(4) + Engine::Vector2{0, 15};
    PanelLayout::MakeText(box, "dataTxt", text, at, {840, 120});
    constexpr Engine::Vector2 kLink{300, 120};
    const float y = at.y - 125;
    corner->privacyBtn =
        PanelLayout::LabelButton(box, "privacyBtn", "answer_button", "Privacy", {250, y}, kLink);
    corner->termBtn =
        PanelLayout::LabelButton(box, "termBtn", "answer_button", "Terms", {650, y}, kLink);
}

}  // namespace

GrownUpsCorner* BuildGrownUpsCorner(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Overlay(canvas, "GrownUpsCorner");
    Engine::GameObject* box = PanelLayout::Box(root, kBox);
    Engine::UI::TextDef title = Label("For grown-ups", Engine::TextAlignment::Center);
    title.fontSize = UiStyle::kTitleSize;
    PanelLayout::MakeText(box, "title", title, {0, 430}, {900, 110});

    auto* corner = root->AddComponent<GrownUpsCorner>();
    root->AddComponent<OverlayBackKey>([corner] { corner->OnExit(); });
    corner->exitBtn = PanelLayout::SpriteButton(box, "exitBtn", "btn_exit", {800, 420}, {140, 140});
    corner->tapToPlaceBtn = SwitchRow(box, 0, "tapToPlace", "Tap to place");
    corner->reducedMotionBtn = SwitchRow(box, 1, "reducedMotion", "Calm motion");
    corner->highContrastBtn = SwitchRow(box, 2, "highContrast", "Strong outlines");
    corner->biggerPiecesBtn = SwitchRow(box, 3, "biggerPieces", "Bigger pieces");
    corner->childLockBtn = SwitchRow(box, 4, "childLock", "Child lock");
    corner->musicBtns = StepRow(box, 0, "music", "Music", {"Off", "Low", "Mid", "High"});
    corner->effectsBtns = StepRow(box, 1, "effects", "Sounds", {"Off", "Low", "Mid", "High"});
    corner->playTimeBtns = StepRow(box, 2, "playTime", "Play time", {"Off", "10", "20", "30"});
    // Row kLanguageRow of the right column stays free for a language choice.
    DataRow(box, corner);
    return corner;
}
