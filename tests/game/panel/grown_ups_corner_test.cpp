// The grown-ups' corner in the real scene: behind the parental question from the settings panel,
// every switch used at once and stored under its own key (only once a grown-up changes
// something), a damaged stored corner read field by field, and the child lock on the back key.
#include "game/panel/grown_ups_corner.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "engine/io/url_opener.h"
#include "engine/media/audio_source.h"
#include "game/manager/corner_settings.h"
#include "game/manager/game_manager.h"
#include "game/manager/sound_manager.h"
#include "game/manager/texts.h"
#include "game/panel/privacy_setting.h"
#include "tests/game/panel/panel_scene.h"

namespace {

using PanelTesting::PanelScene;

// Both prefixes end in a slash, so a button name is added directly, as in kCorner + "musicBtns_1".
const std::string kSettings = "Canvas/SettingPanel/box/";
const std::string kCorner = "Canvas/GrownUpsCorner/box/";

// The tests reach the corner as a player would, through the settings panel and the parental
// question. They then compare the settings in use with those parsed from the stored text, which
// have to agree after each change.
class GrownUpsCornerTest : public PanelScene {
protected:
    // The recorder is static and outlives a test, so pages left by an earlier one are dropped
    // before this one counts its own.
    GrownUpsCornerTest() {
        Engine::UrlOpener::SetRecording(true);
        Engine::UrlOpener::ClearRecorded();
    }
    ~GrownUpsCornerTest() override {
        Engine::UrlOpener::ClearRecorded();
        // The child lock turns this static flag on; left set, it would carry over into the next
        // test.
        Engine::Screen::SetHoldFullScreen(false);
    }

    void OpenCorner() {
        Navigator().OpenPanel(Const::SETTING_PANEL);
        harness.StepFrames(2);
        Tap(kSettings + "grownUpsBtn");
        harness.StepFrame();
        Answer(true);
        harness.StepFrame();
        // A failed assertion here returns only from OpenCorner; the calling test goes on, and its
        // taps then fail with their own paths.
        ASSERT_TRUE(Shown("Canvas/GrownUpsCorner"));
    }
    // Returns a copy, so a value taken before a tap does not change with it.
    static CornerSettings InUse() { return GameManager::Ins()->Corner(); }
    static std::string StoredCorner() { return Stored(CornerSettings::kKey); }
};

TEST_F(GrownUpsCornerTest, OpensInTheSettingsPlaceOnlyAfterARightAnswer) {
    Navigator().OpenPanel(Const::SETTING_PANEL);
    harness.StepFrames(2);
    Tap(kSettings + "grownUpsBtn");
    harness.StepFrame();
    ASSERT_TRUE(Shown("Canvas/QuestionPanel"));
    // Each wrong answer has to wait out its verdict, because the question takes no other answer
    // meanwhile and counts the wrong one only when the verdict ends. The last one allowed closes
    // the question.
    for (int wrong = 0; wrong < Question().numberWrongQuestion; ++wrong) {
        Answer(false);
        harness.StepSeconds(QuestionPanel::kWrongVerdictSeconds);
    }
    EXPECT_FALSE(Shown("Canvas/QuestionPanel"));
    EXPECT_FALSE(Shown("Canvas/GrownUpsCorner"));
    EXPECT_TRUE(Shown("Canvas/SettingPanel"));

    // Failing the question does not bar another try from the same settings panel.
    Tap(kSettings + "grownUpsBtn");
    harness.StepFrame();
    Answer(true);
    harness.StepFrame();
    EXPECT_TRUE(Shown("Canvas/GrownUpsCorner"));
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
    // The corner has replaced the settings panel, so back leads to home, and the key is used up by
    // closing the corner instead of asking to quit.
    harness.Back();
    EXPECT_FALSE(Shown("Canvas/GrownUpsCorner"));
    EXPECT_TRUE(Shown("Canvas/homePanel"));
    EXPECT_FALSE(Engine::Application::QuitRequested());
}

TEST_F(GrownUpsCornerTest, EverySwitchIsUsedAtOnceAndStored) {
    OpenCorner();
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(CornerSettings::kKey));
    struct Case {
        const char* button;
        // A pointer to member lets one loop read a different switch of the same settings for each
        // button.
        bool CornerSettings::*field;
    };
    for (const auto& [button, field] : {Case{"tapToPlaceBtn", &CornerSettings::tapToPlace},
                                        Case{"reducedMotionBtn", &CornerSettings::reducedMotion},
                                        Case{"highContrastBtn", &CornerSettings::highContrast},
                                        Case{"biggerPiecesBtn", &CornerSettings::biggerPieces},
                                        Case{"childLockBtn", &CornerSettings::childLock}}) {
        const bool before = InUse().*field;
        Tap(kCorner + button);
        EXPECT_EQ(InUse().*field, !before) << button;
        // Compares the whole corner, so a tap that also changed or lost another field would fail
        // here too.
        EXPECT_EQ(CornerSettings::Parse(StoredCorner()), InUse()) << button;
        const auto* label =
            harness.Find(kCorner + button)->GetComponentInChildren<Engine::UI::Text>();
        EXPECT_EQ(label->text(), !before ? "On" : "Off") << button;
    }
    // Each switch was flipped exactly once: tap-to-place started on and is now off, while the
    // child lock started off and now holds the full screen.
    EXPECT_FALSE(GameManager::Ins()->TapToPlace());
    EXPECT_TRUE(Engine::Screen::HoldFullScreen());

    // The number at the end of a button's name is its place in the row. For the volumes it is also
    // the level stored, but the third play time button stands for 20 minutes.
    Tap(kCorner + "musicBtns_1");
    Tap(kCorner + "effectsBtns_0");
    Tap(kCorner + "playTimeBtns_2");
    EXPECT_EQ(InUse().musicVolume, 1);
    EXPECT_EQ(InUse().effectsVolume, 0);
    EXPECT_EQ(InUse().playMinutes, 20);
    EXPECT_EQ(CornerSettings::Parse(StoredCorner()), InUse());
    Engine::AudioSource* music = SoundManager::Instance()->BgSound();
    ASSERT_NE(music, nullptr);
    // The music already playing takes the new level, without the scene being loaded again.
    EXPECT_FLOAT_EQ(music->volume(), CornerSettings::VolumeOf(1));
}

TEST_F(GrownUpsCornerTest, NothingIsStoredUntilAGrownUpChangesSomething) {
    OpenCorner();
    Tap(kCorner + "musicBtns_3");     // high already
    Tap(kCorner + "playTimeBtns_0");  // no limit already
    Tap(kCorner + "exitBtn");
    EXPECT_FALSE(Shown("Canvas/GrownUpsCorner"));
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(CornerSettings::kKey));
    EXPECT_EQ(LogCount("CornerSettings: Save"), 0);
}

TEST_F(GrownUpsCornerTest, TheLinksOpenTheirPagesBehindTheQuestionAgain) {
    OpenCorner();
    // The expected address comes from the game's own setting, so the test holds no copy of it.
    const PrivacySetting* setting = PrivacySetting::Load();
    ASSERT_NE(setting, nullptr);
    Tap(kCorner + "privacyBtn");
    harness.StepFrame();
    ASSERT_TRUE(Shown("Canvas/QuestionPanel"));
    // Having passed the question to enter the corner is not enough: no page opens until the new
    // question is answered.
    EXPECT_TRUE(Engine::UrlOpener::Recorded().empty());
    Answer(true);
    EXPECT_EQ(Engine::UrlOpener::Recorded(), std::vector<std::string>{setting->privacyUrl});
}

TEST_F(GrownUpsCornerTest, ADamagedStoredCornerKeepsWhatReadsAndTheRestAtTheirDefaults) {
    Engine::PlayerPrefs::SetString(CornerSettings::kKey,
                                   R"({"tapToPlace":"no","musicVolume":9,"highContrast":true})");
    ASSERT_TRUE(Engine::PlayerPrefs::Save());
    // The fixture has already loaded the scene once, before the damaged text was stored, so it is
    // loaded again for the text to be read.
    Engine::SceneManager::LoadScene(GameScenes::kGameScene);
    harness.StepFrames(3);
    // Starts from the defaults and changes only highContrast: the text "no" is not a switch value
    // and 9 is not an accepted level, so both fields fall back. The two log lines match these two
    // fields.
    CornerSettings expected;
    expected.highContrast = true;
    EXPECT_EQ(InUse(), expected);
    EXPECT_EQ(LogCount("CornerSettings: "), 2) << harness.Log().Text();
    // Reading leaves the stored text alone; the next change writes the whole corner.
    EXPECT_EQ(StoredCorner(), R"({"tapToPlace":"no","musicVolume":9,"highContrast":true})");
    OpenCorner();
    Tap(kCorner + "reducedMotionBtn");
    expected.reducedMotion = true;
    // The damaged fields are now stored with their defaults, next to the kept highContrast and the
    // new reducedMotion.
    EXPECT_EQ(CornerSettings::Parse(StoredCorner()), expected);
}

TEST_F(GrownUpsCornerTest, TheLanguageButtonGoesOnToTheNextLanguageAndTheGameSpeaksIt) {
    OpenCorner();
    // Finds the button anew at each call, so no pointer is kept across the change of language.
    const auto label = [this] {
        return harness.Find(kCorner + "languageBtn")
            ->GetComponentInChildren<Engine::UI::Text>()
            ->text();
    };
    ASSERT_EQ(Texts::Language(), "en");
    EXPECT_EQ(label(), "English");
    Tap(kCorner + "languageBtn");
    harness.StepFrames(3);
    EXPECT_EQ(Texts::Language(), "fr");
    // The language is stored with the general settings, not under the corner's own key.
    EXPECT_NE(Stored(Const::SETTING_STORAGE).find(R"("language":"fr")"), std::string::npos);
    OpenCorner();
    EXPECT_EQ(label(), "Français");
    EXPECT_EQ(harness.Find(kCorner + "title")->GetComponent<Engine::UI::Text>()->text(),
              "Pour les parents");
    EXPECT_EQ(GrownUpsCorner::NextLanguage("vi"), "en") << "round to the first";
    // The language is static, so it is set back for the tests that expect to start in English.
    Texts::SetLanguage("en");
}

TEST_F(GrownUpsCornerTest, WithTheChildLockBackOnHomeStaysInTheGame) {
    harness.Back();
    ASSERT_TRUE(Engine::Application::QuitRequested()) << "without the lock back on home quits";
    // The request stays set until cleared, and would otherwise make the check after the second
    // back fail.
    Engine::Application::ClearQuitRequest();
    OpenCorner();
    Tap(kCorner + "childLockBtn");
    // The corner has to be closed first, as back would otherwise only close it and never reach the
    // lock on home.
    Tap(kCorner + "exitBtn");
    ASSERT_TRUE(Shown("Canvas/homePanel"));
    harness.Back();
    EXPECT_FALSE(Engine::Application::QuitRequested());
    // The log line shows that the key arrived and was held back by the lock, not that it went
    // unnoticed.
    EXPECT_EQ(LogCount("the child lock is on"), 1);
    EXPECT_TRUE(Engine::Screen::HoldFullScreen());
}

}  // namespace
