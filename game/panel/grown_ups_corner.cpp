/*
 * Turns taps on the grown-ups' buttons into changed settings and paints the settings in use back
 * onto the buttons. Start ties each switch or step button to one CornerSettings field through a
 * member pointer. A tap copies the current settings, alters that field and hands the copy to
 * Change, which applies it, saves it and calls Refresh. Refresh reads everything from GameManager
 * again, so the buttons keep no state of their own. The language and page buttons bypass this
 * path.
 */
#include "game/panel/grown_ups_corner.h"

#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/manager/game_manager.h"
#include "game/manager/game_scenes.h"
#include "game/manager/texts.h"
#include "game/panel/panel_refs.h"
#include "game/panel/setting_panel.h"
#include "qor/admob/ads_manager.h"

namespace {

constexpr Engine::Color kLit = Engine::Color::White();
constexpr Engine::Color kUnlit{0.62f, 0.62f, 0.66f, 1};

void Light(const Engine::ObjectRef<Engine::UI::Button>& button, bool lit) {
    Engine::UI::Button* b = button.Get();
    if (!b) return;
    if (auto* image = b->GetComponent<Engine::UI::Image>()) image->SetColor(lit ? kLit : kUnlit);
}

void ShowSwitch(const Engine::ObjectRef<Engine::UI::Button>& button, bool on) {
    Light(button, on);
    Engine::UI::Button* b = button.Get();
    if (auto* label = b ? b->GetComponentInChildren<Engine::UI::Text>() : nullptr)
        label->SetText(Texts::Tr(on ? "On" : "Off"));
}

int VolumeStep(int index) {
    return index;
}

// There is no range check: kPlayMinutes needs an entry for each of the kVolumeSteps buttons in a
// Steps array.
int PlayMinutes(int index) {
    return CornerSettings::kPlayMinutes[static_cast<std::size_t>(index)];
}

}  // namespace

void GrownUpsCorner::Start() {
    PanelRefs::Attach(exitBtn, [this] { OnExit(); });
    AttachSwitch(tapToPlaceBtn, &CornerSettings::tapToPlace);
    AttachSwitch(reducedMotionBtn, &CornerSettings::reducedMotion);
    AttachSwitch(highContrastBtn, &CornerSettings::highContrast);
    AttachSwitch(biggerPiecesBtn, &CornerSettings::biggerPieces);
    AttachSwitch(childLockBtn, &CornerSettings::childLock);
    AttachSteps(musicBtns, &CornerSettings::musicVolume, VolumeStep);
    AttachSteps(effectsBtns, &CornerSettings::effectsVolume, VolumeStep);
    AttachSteps(playTimeBtns, &CornerSettings::playMinutes, PlayMinutes);
    // The same way out as the settings panel's links: the parental gate asks again, because
    // the page leaves the game.
    PanelRefs::Attach(privacyBtn, [] { SettingPanel::OpenPrivacyPage(); });
    PanelRefs::Attach(termBtn, [] { SettingPanel::OpenTermsPage(); });
    // The next language is worked out at the tap, from the language then in use, not when the
    // button is attached.
    PanelRefs::Attach(languageBtn,
                      [] { GameScenes::SwitchLanguage(NextLanguage(Texts::Language())); });
    Refresh();
}

void GrownUpsCorner::OnEnable() {
    QOR::Ads::AdsManager::Instance().HideBanner();
    Refresh();
}

void GrownUpsCorner::OnDisable() {
    QOR::Ads::AdsManager::Instance().ShowBanner();
}

void GrownUpsCorner::Open(Engine::GameObject* corner) {
    if (!corner) return;
    corner->SetActive(true);
    corner->transform()->SetAsLastSibling();
}

std::string GrownUpsCorner::LanguageName(std::string_view language) {
    // Each in its own words, so a grown-up finds their own whatever the game speaks now.
    static constexpr std::pair<std::string_view, const char*> kNames[] = {
        {"en", "English"}, {"fr", "Français"},   {"de", "Deutsch"},
        {"es", "Español"}, {"vi", "Tiếng Việt"},
    };
    for (const auto& [code, name] : kNames) {
        if (code == language) return name;
    }
    return std::string(language);
}

// The modulo wraps the end of the list: with en, fr, de, the index after "de" is 3 % 3 = 0, so
// "en" follows. A language not in the list leads to the first one, and an empty list gives an
// empty string.
std::string GrownUpsCorner::NextLanguage(std::string_view language) {
    const auto languages = Texts::Languages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i] == language) return languages[(i + 1) % languages.size()];
    }
    return languages.empty() ? std::string() : std::string(languages.front());
}

// The settings are copied at each tap, not when attaching; a copy kept from Start would undo what
// other buttons have changed since.
void GrownUpsCorner::AttachSwitch(const Engine::ObjectRef<Engine::UI::Button>& button,
                                  bool CornerSettings::*field) {
    PanelRefs::Attach(button, [this, field] {
        CornerSettings changed = GameManager::CurrentCorner();
        changed.*field = !(changed.*field);
        Change(changed);
    });
}

// `valueOf` runs here, once per button, and the handler keeps only the resulting number, so the
// function need not outlive this call. For play time, the button at index 2 stores
// kPlayMinutes[2], not 2; for the volumes the index itself is stored.
void GrownUpsCorner::AttachSteps(const Steps& buttons, int CornerSettings::*field,
                                 const std::function<int(int)>& valueOf) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        PanelRefs::Attach(buttons[i], [this, field, value = valueOf(static_cast<int>(i))] {
            CornerSettings changed = GameManager::CurrentCorner();
            changed.*field = value;
            Change(changed);
        });
    }
}

void GrownUpsCorner::Change(const CornerSettings& changed) {
    GameManager* game = GameManager::Ins();
    // Tapping the step already lit produces equal settings and ends here, with nothing saved.
    if (!game || game->Corner() == changed) return;
    // SetCorner comes before Refresh because Refresh shows what GameManager holds, not `changed`.
    game->SetCorner(changed);
    changed.Save();
    Refresh();
}

void GrownUpsCorner::Refresh() {
    const CornerSettings corner = GameManager::CurrentCorner();
    ShowSwitch(tapToPlaceBtn, corner.tapToPlace);
    ShowSwitch(reducedMotionBtn, corner.reducedMotion);
    ShowSwitch(highContrastBtn, corner.highContrast);
    ShowSwitch(biggerPiecesBtn, corner.biggerPieces);
    ShowSwitch(childLockBtn, corner.childLock);
    Engine::UI::Button* language = languageBtn.Get();
    if (auto* label = language ? language->GetComponentInChildren<Engine::UI::Text>() : nullptr)
        label->SetText(LanguageName(Texts::Language()));
    // The three arrays share the type Steps, so one index fits them all. The same conversions as
    // in Start decide which button is lit; a stored value that matches no step leaves its row
    // unlit.
    for (std::size_t i = 0; i < musicBtns.size(); ++i) {
        Light(musicBtns[i], corner.musicVolume == VolumeStep(static_cast<int>(i)));
        Light(effectsBtns[i], corner.effectsVolume == VolumeStep(static_cast<int>(i)));
        Light(playTimeBtns[i], corner.playMinutes == PlayMinutes(static_cast<int>(i)));
    }
}

// Deactivating the object also runs OnDisable, which brings the banner back.
void GrownUpsCorner::OnExit() {
    gameObject()->SetActive(false);
}
