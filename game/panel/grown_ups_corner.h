#pragma once
// GrownUpsCorner: the grown-ups' corner, opened from the settings panel once a grown-up has
// answered the parental question. It switches tap-to-place, calm motion, strong outlines, bigger
// tray pieces and the child lock, sets the music and effects volumes and the play-time limit, says
// what the game keeps and sends, and opens the privacy and terms pages through the parental gate.
// Every change is used at once (GameManager::SetCorner) and stored under "grown_ups_corner"; a
// grown-up who changes nothing stores nothing. The language button shows the game's language in
// its own words and goes on to the next one (the screens are built again in it, see
// GameScenes::SwitchLanguage).
// Hides the banner while shown. Thread safety: main thread only.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/manager/corner_settings.h"

class GrownUpsCorner : public Engine::NeverCloned<GrownUpsCorner> {
public:
    using Steps = std::array<Engine::ObjectRef<Engine::UI::Button>, CornerSettings::kVolumeSteps>;

    /// Closes the corner (scene data).
    Engine::ObjectRef<Engine::UI::Button> exitBtn;
    /// The on/off switches (scene data); each shows "On" or "Off".
    Engine::ObjectRef<Engine::UI::Button> tapToPlaceBtn;
    Engine::ObjectRef<Engine::UI::Button> reducedMotionBtn;
    Engine::ObjectRef<Engine::UI::Button> highContrastBtn;
    Engine::ObjectRef<Engine::UI::Button> biggerPiecesBtn;
    Engine::ObjectRef<Engine::UI::Button> childLockBtn;
    /// Shows the game's language and switches to the next one (scene data).
    Engine::ObjectRef<Engine::UI::Button> languageBtn;
    /// The volume steps, off to high, and the play-time limits of CornerSettings::kPlayMinutes
    /// (scene data); the chosen one is lit.
    Steps musicBtns;
    Steps effectsBtns;
    Steps playTimeBtns;
    /// Open the privacy and terms pages behind the question (scene data).
    Engine::ObjectRef<Engine::UI::Button> privacyBtn;
    Engine::ObjectRef<Engine::UI::Button> termBtn;

    /// Uses and stores `changed`, when it differs from the switches in use.
    void Change(const CornerSettings& changed);
    /// Shows the switches in use on the buttons.
    void Refresh();
    /// Hides the corner.
    void OnExit();
    /// Shows the corner in front of the other panels.
    static void Open(Engine::GameObject* corner);
    /// The name of a language in that language ("fr": "Français"); the code itself when unknown.
    static std::string LanguageName(std::string_view language);
    /// The language after `language` in the game's list, round to the first.
    static std::string NextLanguage(std::string_view language);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AttachSwitch(const Engine::ObjectRef<Engine::UI::Button>& button,
                      bool CornerSettings::*field);
    void AttachSteps(const Steps& buttons, int CornerSettings::*field,
                     const std::function<int(int)>& valueOf);
};
