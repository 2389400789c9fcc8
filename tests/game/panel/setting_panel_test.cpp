// The settings panel in the real scene: the stored sound switch that every sound follows, home
// after an interstitial, the frame button, and the privacy link behind the parents' question.
#include "game/panel/setting_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log_capture.h"
#include "engine/io/url_opener.h"
#include "engine/media/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/manager/game_manager.h"
#include "game/manager/sound_manager.h"
#include "game/panel/answer_btn.h"
#include "game/panel/privacy_setting.h"
#include "game/panel/question_panel.h"
#include "tests/game/panel/panel_scene.h"

namespace {

using PanelTesting::PanelScene;

// Drives the settings panel with real taps in the scene that PanelScene sets up, and checks what
// the taps change: stored settings, sprite names, shown panels and opened addresses. The fixture
// has the URL opener record addresses, and the scene tests that use the panel's buttons open it
// through the navigator before they tap below this path. A derived fixture lets interstitials fill
// for the way home, and a plain parse test checks addresses without a scene.
const std::string kBox = "Canvas/SettingPanel/box/";

class SettingPanelTest : public PanelScene {
protected:
    // The default argument lets TEST_F build the fixture without arguments, while a derived
    // fixture passes true to have interstitials.
    explicit SettingPanelTest(bool interstitialFills = false)
        : PanelScene(/*rewardedFills=*/true, interstitialFills) {
        Engine::UrlOpener::SetRecording(true);
        // The recorder is reached through static calls, so its list outlives a fixture. Clearing
        // it here and in the destructor keeps one test's addresses out of the next.
        Engine::UrlOpener::ClearRecorded();
    }
    ~SettingPanelTest() override { Engine::UrlOpener::ClearRecorded(); }

    void OpenSettings() {
        Navigator().OpenPanel(Const::SETTING_PANEL);
        harness.StepFrames(2);
    }
    // Reads the switch as the player sees it, by the sprite's name. The chain is followed without
    // null checks, so the panel must be open first.
    std::string SoundLook() {
        return PanelOf<SettingPanel>(Const::SETTING_PANEL)
            ->soundBtn->GetComponent<Engine::UI::Image>()
            ->sprite()
            ->name();
    }
    // Every source of the sound manager that is playing now.
    std::vector<std::string> Playing() {
        std::vector<std::string> playing;
        Engine::GameObject* sounds = SoundManager::Instance()->gameObject();
        for (int i = 0; i < sounds->ChildCount(); ++i) {
            // Looks at direct children only and skips those without an audio source. The result
            // holds object names in child order, so an empty list means silence.
            auto* source = sounds->GetChild(i)->GetComponent<Engine::AudioSource>();
            if (source && source->isPlaying()) playing.push_back(sounds->GetChild(i)->Name());
        }
        return playing;
    }
};

TEST_F(SettingPanelTest, SoundSwitchIsStoredAndEverySoundFollowsIt) {
    OpenSettings();
    EXPECT_EQ(SoundLook(), "sound_on");
    Tap(kBox + "soundBtn");
    EXPECT_TRUE(Data().SettingStorage().MuteSound());
    // The search is for exact text, so the key's spelling and the lack of a space after the colon
    // both matter.
    EXPECT_NE(Stored(Const::SETTING_STORAGE).find("\"muteSound\":true"), std::string::npos);
    EXPECT_EQ(SoundLook(), "sound_off");
    // Muting is checked on the manager's whole object, and the loop below then shows that no
    // single request gets around it.
    EXPECT_FALSE(SoundManager::Instance()->gameObject()->ActiveSelf());
    // Touch2 is the inclusive end, so a request with a higher value would go untested until this
    // bound is moved.
    for (int request = 0; request <= static_cast<int>(SFXType::Touch2); ++request) {
        SoundManager::Instance()->PlaySFX(static_cast<SFXType>(request));
        harness.StepFrame();
        EXPECT_EQ(Playing(), std::vector<std::string>{}) << "request " << request;
    }

    Tap(kBox + "soundBtn");
    EXPECT_FALSE(Data().SettingStorage().MuteSound());
    EXPECT_NE(Stored(Const::SETTING_STORAGE).find("\"muteSound\":false"), std::string::npos);
    EXPECT_EQ(SoundLook(), "sound_on");
    EXPECT_TRUE(SoundManager::Instance()->gameObject()->ActiveSelf());
    // Switching back on must bring the music back by itself, as no sound is requested after the
    // second tap.
    EXPECT_TRUE(SoundManager::Instance()->BgSound()->isPlaying());
}

TEST_F(SettingPanelTest, FrameButtonClosesAndOpensTheFramePanel) {
    OpenSettings();
    Tap(kBox + "FrameBtn");
    harness.StepFrame();
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
    EXPECT_TRUE(Shown("Canvas/FramePanel"));
    EXPECT_EQ(Navigator().Current(), harness.Find("Canvas/FramePanel"));
}

// During a puzzle only the sound button is left: it sits in the middle, not at the row's left end.
TEST_F(SettingPanelTest, TheShownButtonsOfTheRowAreCentred) {
    struct Case {
        bool home, frame;
        std::vector<float> xs;  // sound, then the others shown
    };
    // Neighbours are 270 apart and the row is centred on 0, so n buttons start at -135 * (n - 1):
    // one at 0, two at -135 and 135, three at -270, 0 and 270.
    const Case cases[] = {
        {false, false, {0}}, {true, false, {-135, 135}}, {true, true, {-270, 0, 270}}};
    OpenSettings();
    auto* panel = PanelOf<SettingPanel>(Const::SETTING_PANEL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xs.size());
        // The cases share one open panel, so both switches are set each time and the row must be
        // laid out anew. The setters take "disable", hence the negation.
        panel->DisableHome(!c.home);
        panel->DisableFrame(!c.frame);
        std::vector<float> xs;
        for (const char* name : {"soundBtn", "homeBtn", "FrameBtn"}) {
            // Hidden buttons are left out, so the list holds only the positions that must be
            // centred, in the order of the row.
            if (Shown(kBox + name))
                xs.push_back(harness.Find(kBox + name)->transform()->localPosition().x);
        }
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(SettingPanelTest, ShopButtonStaysHidden) {
    OpenSettings();
    EXPECT_FALSE(Shown(kBox + "shopBtn"));
    // The link buttons must be visible, so a box that is hidden as a whole cannot pass for a
    // hidden shop button.
    EXPECT_TRUE(Shown(kBox + "privacyBtn"));
    EXPECT_TRUE(Shown(kBox + "termBtn"));
}

TEST_F(SettingPanelTest, PrivacyAndTermsPagesOpenEachItsOwnOnlyAfterACorrectAnswer) {
    const PrivacySetting* setting = PrivacySetting::Load();
    ASSERT_NE(setting, nullptr);
    ASSERT_FALSE(setting->termsUrl.empty());
    // With equal addresses the test could not tell whether a button opened the other one's page.
    EXPECT_NE(setting->termsUrl, setting->privacyUrl);
    struct Case {
        const char* button;
        std::string page;
    };
    for (const auto& [button, page] :
         {Case{"privacyBtn", setting->privacyUrl}, Case{"termBtn", setting->termsUrl}}) {
        // The list is emptied for each button, so the second round cannot see the page opened in
        // the first.
        Engine::UrlOpener::ClearRecorded();
        OpenSettings();
        Tap(kBox + button);
        harness.StepFrame();
        ASSERT_TRUE(Shown("Canvas/QuestionPanel")) << button;
        for (int wrong = 0; wrong < Question().numberWrongQuestion; ++wrong) {
            Answer(false);
            // The wrong verdict has to run out before the next answer is given. The last wrong
            // answer closes the question.
            harness.StepSeconds(QuestionPanel::kWrongVerdictSeconds);
        }
        EXPECT_FALSE(Shown("Canvas/QuestionPanel")) << button;
        EXPECT_TRUE(Engine::UrlOpener::Recorded().empty()) << button;

        Tap(kBox + button);
        harness.StepFrame();
        Answer(true);
        // Comparing with a list of one entry also fails when the page is opened twice or another
        // one is opened as well.
        EXPECT_EQ(Engine::UrlOpener::Recorded(), std::vector<std::string>{page}) << button;
        EXPECT_FALSE(Shown("Canvas/QuestionPanel"));
    }
}

TEST_F(SettingPanelTest, BackKeyClosesTheTopOverlayOnly) {
    OpenSettings();
    Tap(kBox + "privacyBtn");
    harness.StepFrame();
    ASSERT_TRUE(Shown("Canvas/QuestionPanel"));
    // One press removes one overlay: the first takes the question and leaves the settings, the
    // second takes the settings and leaves home.
    harness.Back();
    EXPECT_FALSE(Shown("Canvas/QuestionPanel"));
    EXPECT_TRUE(Shown("Canvas/SettingPanel"));
    harness.Back();
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
    EXPECT_TRUE(Shown("Canvas/homePanel"));
    EXPECT_FALSE(Engine::Application::QuitRequested()) << "the press closed a panel, not the game";
    EXPECT_TRUE(Engine::UrlOpener::Recorded().empty());
}

// Only web addresses are kept; without a usable terms address the privacy page still opens.
TEST(PrivacySettingParse, KeepsOnlyWebAddresses) {
    // The terms address is compared only when the parse gives a setting, so the empty text in
    // unusable rows is a filler.
    struct Case {
        const char* json;
        bool usable;
        const char* terms;  // the terms address kept
        bool logged;
    };
    // Rows holding a bracket followed by a quote need the longer raw string delimiter, since the
    // plain one would end the text there.
    for (const Case& c : {
             Case{R"({"privacyUrl":"https://a.example/p","termsUrl":"https://a.example/t"})", true,
                  "https://a.example/t", false},
             Case{R"({"privacyUrl":"http://a.example/p","termsUrl":"http://a.example/t"})", true,
                  "http://a.example/t", false},
             Case{R"({"privacyUrl":"https://a.example/p"})", true, "", true},
             Case{R"j({"privacyUrl":"https://a.example/p","termsUrl":"javascript:x()"})j", true, "",
                  true},
             Case{R"({"privacyUrl":"file:///etc/passwd"})", false, "", true},
             Case{R"j({"privacyUrl":"javascript:alert(1)"})j", false, "", true},
             Case{R"({"privacyUrl":42})", false, "", true},
             Case{R"({})", false, "", true},
             Case{"not json", false, "", true},
         }) {
        // A new capture for each row keeps the lines logged for earlier rows from counting.
        Engine::LogCapture log;
        const auto setting = PrivacySetting::Parse(c.json);
        EXPECT_EQ(setting != nullptr, c.usable) << c.json;
        if (setting) {
            EXPECT_EQ(setting->termsUrl, c.terms) << c.json;
        }
        // A log line is also expected for usable settings whose terms address is absent or
        // refused.
        EXPECT_EQ(!log.Lines().empty(), c.logged) << c.json;
    }
}

class SettingPanelWithInterstitials : public SettingPanelTest {
protected:
    SettingPanelWithInterstitials() : SettingPanelTest(/*interstitialFills=*/true) {}
};

TEST_F(SettingPanelWithInterstitials, HomeComesAfterTheInterstitialCloses) {
    GameManager::OnPlaygame.Raise();
    harness.StepFrame();
    // An ad has to be ready before home is tapped, or there would be nothing for the tap to show.
    ASSERT_TRUE(Until([] { return QOR::Ads::AdsManager::Instance().HasInters(); }));
    OpenSettings();
    Tap(kBox + "homeBtn");
    ASSERT_TRUE(AdShown());
    harness.StepFrames(5);
    EXPECT_FALSE(Shown("Canvas/homePanel")) << "home waits for the ad";
    ASSERT_TRUE(Presenter().Close());
    ASSERT_TRUE(Until([this] { return Shown("Canvas/homePanel"); }));
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
    // Arriving home must leave no earlier screen to go back to.
    EXPECT_TRUE(Navigator().History().empty());
}

}  // namespace
