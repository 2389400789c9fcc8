/*
 * Lays out the settings for adults as two columns on one grid of rows and stores each button in
 * the GrownUpsCorner component. Small helpers build on each other: Label and Button set the common
 * style, LeftRow and StepRow place a caption with its control, and DataRows fills the space under
 * the steps. The builder attaches no click handlers; it only creates the nodes and fills the
 * component's fields. Positions are worked out by hand from the constants, so changing one means
 * checking its neighbours.
 */
#include "game/scene/grown_ups_corner_builder.h"

#include <array>
#include <string>

#include "engine/ui/text.h"
#include "game/manager/texts.h"
#include "game/panel/grown_ups_corner.h"
#include "game/panel/overlay_back_key.h"
#include "game/scene/panel_layout.h"
#include "game/scene/ui_style.h"

namespace {

// Reference pixels from the box's centre; rows sit under the box's title band.
constexpr Engine::Vector2 kCornerBox{1780, 1020};  // the height of a notched phone's safe area
// Row 0 is centred at 240 and row 5 at 240 - 5 * 130 = -410. Controls are 120 high, so rows are 10
// apart and the last one ends at -470, inside the box's lower edge at -510.
constexpr float kFirstRowY = 240;
constexpr float kRowHeight = 130;
// The captions cover x from -840 to -340. The switches and the wider language button both begin at
// -290, which is why their centres differ.
constexpr float kLeftLabelX = -590;
constexpr Engine::Vector2 kLabelSize{500, 120};
constexpr float kSwitchX = -180;
constexpr Engine::Vector2 kSwitchSize{220, 120};
constexpr float kLanguageX = -140;
constexpr Engine::Vector2 kLanguageSize{300, 120};
constexpr float kStepLabelX = 150;
constexpr Engine::Vector2 kStepLabelSize{240, 120};
// The four steps are centred at 360, 495, 630 and 765. The last ends at 827.5, within the box's
// right edge at 890, and a pitch of 135 leaves 10 between buttons 125 wide.
constexpr float kFirstStepX = 360;
constexpr float kStepPitch = 135;
constexpr Engine::Vector2 kStepSize{125, 120};
constexpr float kRightColumnX = 450;
constexpr int kLabelFont = 50;
constexpr int kButtonFont = 40;
constexpr int kStepFont = 44;

float RowY(int row) {
    return kFirstRowY - kRowHeight * static_cast<float>(row);
}

Engine::UI::TextDef Label(std::string text, Engine::TextAlignment alignment) {
    Engine::UI::TextDef def;
    def.text = std::move(text);
    def.fontSize = kLabelFont;
    def.bold = true;
    def.alignment = alignment;
    def.color = UiStyle::kInk;
    // A caption stays on one line, so a long translation is not broken into a second line that
    // would run into the next row.
    def.wrap = false;
    return def;
}

Engine::UI::Button* Button(Engine::GameObject* box, const std::string& name,
                           const std::string& label, Engine::Vector2 at, Engine::Vector2 size,
                           int fontSize) {
    Engine::UI::Button* button =
        PanelLayout::LabelButton(box, name, "answer_button", label, at, size);
    // The corner is built hidden: its label is found among inactive objects.
    if (auto* text = button->GetComponentInChildren<Engine::UI::Text>(/*includeInactive=*/true)) {
        // LabelButton takes no font size, so it is set on the finished label.
        text->SetFontSize(fontSize);
    }
    return button;
}

// A row of the left column: its label and its button.
Engine::UI::Button* LeftRow(Engine::GameObject* box, int row, const std::string& name,
                            const char* label, float buttonX, Engine::Vector2 buttonSize) {
    const float y = RowY(row);
    PanelLayout::MakeText(box, name + "Label", Label(Texts::Tr(label), Engine::TextAlignment::Left),
                          {kLeftLabelX, y}, kLabelSize);
    // Each button starts with the text "Off", the language button included, and keeps it until its
    // label is set again.
    return Button(box, name + "Btn", Texts::Tr("Off"), {buttonX, y}, buttonSize, kLabelFont);
}

Engine::UI::Button* SwitchRow(Engine::GameObject* box, int row, const std::string& name,
                              const char* label) {
    return LeftRow(box, row, name, label, kSwitchX, kSwitchSize);
}

// Button i carries steps[i], so the index in the returned array is the step's number. The loop
// runs over the returned array, which must not be longer than the four labels.
GrownUpsCorner::Steps StepRow(Engine::GameObject* box, int row, const std::string& name,
                              const char* label, const std::array<std::string, 4>& steps) {
    const float y = RowY(row);
    PanelLayout::MakeText(box, name + "Label", Label(Texts::Tr(label), Engine::TextAlignment::Left),
                          {kStepLabelX, y}, kStepLabelSize);
    GrownUpsCorner::Steps buttons;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Engine::Vector2 at{kFirstStepX + kStepPitch * static_cast<float>(i), y};
        buttons[i] =
            Button(box, name + "Btns_" + std::to_string(i), steps[i], at, kStepSize, kStepFont);
    }
    return buttons;
}

constexpr const char* kDataText =
    "Progress and settings stay on this device. The game shows ads and counts how often they "
    "are shown and tapped, and sends play events to analytics.";

// Under the steps: what the game keeps and sends, then the two links.
void DataRows(Engine::GameObject* box, GrownUpsCorner* corner) {
    // The text covers y from -100 to -340. The last step row above it ends at -80, and the links
    // below begin at -350.
    Engine::UI::TextDef text;
    text.text = Texts::Tr(kDataText);
    text.fontSize = 28;
    text.alignment = Engine::TextAlignment::Left;
    text.color = UiStyle::kInk;
    // From under the last step row down to the links.
    PanelLayout::MakeText(box, "dataTxt", text, {kRightColumnX, -220}, {840, 240});
    constexpr Engine::Vector2 kLink{340, 120};
    // Row 5 is level with the language row on the left. The links cover x from 80 to 420 and 480
    // to 820, evenly around the column's centre at 450.
    const float y = RowY(5);
    corner->privacyBtn =
        Button(box, "privacyBtn", Texts::Tr("Privacy"), {250, y}, kLink, kButtonFont);
    corner->termBtn = Button(box, "termBtn", Texts::Tr("Terms"), {650, y}, kLink, kButtonFont);
}

}  // namespace

GrownUpsCorner* BuildGrownUpsCorner(Engine::GameObject* canvas) {
    Engine::GameObject* root = PanelLayout::Overlay(canvas, "GrownUpsCorner");
    Engine::GameObject* box = PanelLayout::Box(root, kCornerBox);
    // Uses the caption style, then replaces the size.
    Engine::UI::TextDef title = Label(Texts::Tr("For grown-ups"), Engine::TextAlignment::Center);
    title.fontSize = UiStyle::kTitleSize;
    PanelLayout::MakeText(box, "title", title, {0, 430}, {1100, 110});

    // Added before the back key, whose handler captures this pointer. Both components sit on the
    // same root.
    auto* corner = root->AddComponent<GrownUpsCorner>();
    root->AddComponent<OverlayBackKey>([corner] { corner->OnExit(); });
    corner->exitBtn = PanelLayout::SpriteButton(box, "exitBtn", "btn_exit", {800, 420}, {140, 140});
    corner->tapToPlaceBtn = SwitchRow(box, 0, "tapToPlace", "Tap to place");
    corner->reducedMotionBtn = SwitchRow(box, 1, "reducedMotion", "Calm motion");
    corner->highContrastBtn = SwitchRow(box, 2, "highContrast", "Strong outlines");
    corner->biggerPiecesBtn = SwitchRow(box, 3, "biggerPieces", "Bigger pieces");
    corner->childLockBtn = SwitchRow(box, 4, "childLock", "Child lock");
    corner->languageBtn = LeftRow(box, 5, "language", "Language", kLanguageX, kLanguageSize);
    // Off, then louder and louder: numbers read the same in every language.
    const std::array<std::string, 4> volumes = {Texts::Tr("Off"), "1", "2", "3"};
    // Music and sounds share the row numbers 0 and 1 with the first switches, as the two columns
    // use the same grid.
    corner->musicBtns = StepRow(box, 0, "music", "Music", volumes);
    corner->effectsBtns = StepRow(box, 1, "effects", "Sounds", volumes);
    // Reuses the translated "Off" as step 0, so the first button means the same in all three step
    // rows.
    corner->playTimeBtns = StepRow(box, 2, "playTime", "Play time", {volumes[0], "10", "20", "30"});
    DataRows(box, corner);
    return corner;
}
