/*
 * Drives the screen navigator of the running game scene through taps, the back key and direct
 * calls, then compares the current screen, the previous one and the history. The history holds the
 * screens left behind, oldest first, without the current one; going forward adds the screen being
 * left and going back removes the last entry. Panels opened over a screen leave the history alone,
 * except the frame chooser, which is entered and left like a screen. The last test covers the
 * navigator's image fitting, which needs no screen change.
 */
#include "game/manager/gui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/media/texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_node.h"
#include "game/manager/const.h"
#include "qor/admob/ads_admob.h"
#include "qor/admob/ads_manager.h"
#include "tests/game/screens/game_ui_scene.h"

namespace {

using namespace GameUiTesting;
using Names = std::vector<std::string>;

class GUIManagerTest : public GameUiTest {
protected:
    // The base SetUp registers the sprite folder, so it has to run before StartGame loads the
    // scene. Every test therefore begins on the home screen with the first frames already run.
    void SetUp() override {
        GameUiTest::SetUp();
        StartGame();
    }
    // A stand-in panel object under the canvas (the navigator only shows, hides and orders it).
    Engine::GameObject* AddPanel(int panelId, const std::string& name) {
        // The node starts inactive, so a later active state shows that the navigator opened it.
        // SetPanel then puts it in place of the scene's own panel for that id.
        Engine::UI::NodeDef def = Engine::UI::StretchedNodeDef(name);
        def.active = false;
        Engine::GameObject* panel = Engine::UI::CreateNode(GUIManager::instance()->Canvas(), def);
        GUIManager::instance()->SetPanel(panelId, panel);
        return panel;
    }
    // Checks the navigator's records and also that the current screen is active in the scene,
    // since the records alone could be right while nothing is visible. In each use here `previous`
    // equals the last entry of `history`.
    void ExpectScreens(const std::string& current, const std::string& previous,
                       const Names& history) const {
        GUIManager* navigator = GUIManager::instance();
        EXPECT_EQ(NameOf(navigator->Current()), current);
        EXPECT_EQ(NameOf(navigator->Previous()), previous);
        EXPECT_EQ(History(), history);
        EXPECT_TRUE(Shown("Canvas/" + current)) << current << " is not shown";
    }
};

TEST_F(GUIManagerTest, StartShowsHomeOnceInTheHistoryAndAsksForTheBanner) {
    // Home is both current and already recorded at the start. Tapping play must therefore not add
    // it a second time, which the first step of the next test checks.
    ExpectScreens("homePanel", "homePanel", {"homePanel"});
    for (const char* hidden : {kMode, kInBasicMode}) EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_EQ(Find(kTopicMenu), nullptr) << "made on first need";
    EXPECT_EQ(SharedBackground(), "bg_3");
    const QOR::Ads::AdsAdmob* admob = QOR::Ads::AdsManager::Instance().AdmobControl();
    ASSERT_NE(admob, nullptr);
    EXPECT_TRUE(admob->IsBannerShowing() || admob->WaitToShowBanner());
}

// Each step is one screen change of normal play; the history after it.
TEST_F(GUIManagerTest, NormalPlayKeepsTheHistoryAndBackWalksItAgain) {
    struct Step {
        const char* tap;
        const char* current;
        const char* previous;
        Names history;
    };
    // Each row starts from the screen the row above ended on, so the order matters. For example,
    // tapping kBasic leaves "mode", which becomes the previous screen and the new last entry after
    // "homePanel".
    const Step steps[] = {
        {kPlay, "mode", "homePanel", {"homePanel"}},
        {kBasic, "inBasicMode", "mode", {"homePanel", "mode"}},
        {kShapeByShape, "topicMenu", "inBasicMode", {"homePanel", "mode", "inBasicMode"}},
        {"Canvas/topicMenu/safeArea/topics/content/topic0",
         "inModeContent",
         "topicMenu",
         {"homePanel", "mode", "inBasicMode", "topicMenu"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tap);
        Tap(step.tap);
        ExpectScreens(step.current, step.previous, step.history);
    }
    // Back from the picture list shows the topic menu; the list is hidden.
    Tap(Header(kPictureList, "backBtn"));
    ExpectScreens("topicMenu", "inBasicMode", {"homePanel", "mode", "inBasicMode"});
    EXPECT_FALSE(Shown(kPictureList));
    Tap(Header(kTopicMenu, "backBtn"));
    ExpectScreens("inBasicMode", "mode", {"homePanel", "mode"});
    Tap(Header(kInBasicMode, "backBtn"));
    ExpectScreens("mode", "homePanel", {"homePanel"});
    Tap(Header(kMode, "backBtn"));
    EXPECT_TRUE(Shown(kHome));
    EXPECT_FALSE(Shown(kMode));
    // Arriving home takes off the last entry as well, so the history is now empty, unlike at the
    // start, where it held home.
    EXPECT_EQ(History(), Names{});
}

TEST_F(GUIManagerTest, PlayThenBackGoesHomeEmptiesTheHistoryAndPaintsTheHomeBackground) {
    Tap(kPlay);
    EXPECT_EQ(SharedBackground(), "bg_0");
    Tap(Header(kMode, "backBtn"));
    EXPECT_TRUE(Shown(kHome));
    EXPECT_FALSE(Shown(kMode));
    EXPECT_EQ(History(), Names{});
    EXPECT_EQ(SharedBackground(), "bg_3");
    // The way in still works afterwards: home is recorded again.
    Tap(kPlay);
    ExpectScreens("mode", "homePanel", {"homePanel"});
}

TEST_F(GUIManagerTest, BackWithAnEmptyHistoryDoesNothingAndBackKeyFollowsTheHeader) {
    Tap(kPlay);
    Tap(kBasic);
    BackKey();  // the header's back of the basic-mode screen
    ExpectScreens("mode", "homePanel", {"homePanel"});
    BackKey();
    EXPECT_TRUE(Shown(kHome));
    EXPECT_EQ(History(), Names{});
    // Calls the navigator directly, because the back key on the home screen would request the end
    // of the game instead of trying the empty history.
    GUIManager::instance()->BackPanel();
    EXPECT_TRUE(Shown(kHome));
    EXPECT_EQ(History(), Names{});
}

TEST_F(GUIManagerTest, AMissingPreviousScreenIsNotRecordedSoBackNeverShowsNothing) {
    Tap(kPlay);
    // Passes no screen to leave while "mode" is showing. The history stays at {"homePanel"}, so
    // the next back skips "mode" and lands on home.
    GUIManager::instance()->ChangeModeScreen(nullptr, Find(kInBasicMode));
    EXPECT_EQ(History(), Names{"homePanel"});
    EXPECT_TRUE(Shown(kInBasicMode));
    EXPECT_TRUE(Shown(kMode)) << "nothing was hidden";
    GUIManager::instance()->BackPanel();
    EXPECT_TRUE(Shown(kHome));
    EXPECT_EQ(History(), Names{});
}

TEST_F(GUIManagerTest, TheBackKeyOnTheHomeScreenEndsTheGame) {
    EXPECT_FALSE(Engine::Application::QuitRequested());
    BackKey();
    EXPECT_TRUE(Engine::Application::QuitRequested());
    // The request is read through static calls and not through the fixture, so it is cleared here
    // to keep it from reaching a later test.
    Engine::Application::ClearQuitRequest();
}

TEST_F(GUIManagerTest, OpenPanelShowsThePanelInFrontAndLeavesTheHistoryAlone) {
    Engine::GameObject* settings = AddPanel(Const::SETTING_PANEL, "settingPanel");
    Tap(kPlay);
    Tap(Header(kMode, "settingBtn"));
    EXPECT_TRUE(settings->ActiveInHierarchy());
    // The last sibling is drawn over the others, so the index must be the child count minus one.
    EXPECT_EQ(settings->GetSiblingIndex(), settings->Parent()->ChildCount() - 1);
    ExpectScreens("mode", "homePanel", {"homePanel"});
    // The back key leaves an open panel to its own buttons.
    BackKey();
    ExpectScreens("mode", "homePanel", {"homePanel"});
    // Going home hides the settings panel.
    GUIManager::instance()->GetReturnHome();
    EXPECT_FALSE(settings->ActiveInHierarchy());
}

TEST_F(GUIManagerTest, PanelIdsWithoutAPanelOrOutOfRangeDoNothing) {
    Tap(kPlay);
    // The scene has a panel for every id: take two away.
    GUIManager::instance()->SetPanel(Const::FRAME_PANEL, nullptr);
    GUIManager::instance()->SetPanel(Const::QUESTION_PANEL, nullptr);
    // Covers two kinds of id: those whose panel was just removed, and 7 and 17, which the
    // navigator has no panel for. None of them may change the screens; the removed ones must also
    // leave a log line.
    for (const int id : {7, Const::FRAME_PANEL, Const::QUESTION_PANEL, 17}) {
        GUIManager::instance()->OpenPanel(id);
    }
    ExpectScreens("mode", "homePanel", {"homePanel"});
    EXPECT_TRUE(harness.Log().Contains("panel 8 is not available"));
    EXPECT_TRUE(harness.Log().Contains("panel 16 is not available"));
    // The space after the 7 keeps the search from matching a longer number that begins with 7.
    EXPECT_FALSE(harness.Log().Contains("panel 7 "));
}

TEST_F(GUIManagerTest, TheFrameChooserOpenedFromThePictureListGoesBackToIt) {
    Engine::GameObject* frames = AddPanel(Const::FRAME_PANEL, "framePanel");
    for (const char* path :
         {kPlay, kBasic, kShapeByShape, "Canvas/topicMenu/safeArea/topics/content/topic0"}) {
        Tap(path);
    }
    Tap(Header(kPictureList, "frameBtn"));
    EXPECT_TRUE(frames->ActiveInHierarchy());
    // The chooser becomes the current screen and the picture list joins the history, which is what
    // lets one back event return to the list.
    ExpectScreens("framePanel", "inModeContent",
                  {"homePanel", "mode", "inBasicMode", "topicMenu", "inModeContent"});
    GameManager::OnBack.Raise();  // what the frame chooser's back does
    ExpectScreens("inModeContent", "topicMenu", {"homePanel", "mode", "inBasicMode", "topicMenu"});
    EXPECT_FALSE(frames->ActiveInHierarchy());
}

TEST_F(GUIManagerTest, ScaleImageFitsTheNativeSizeIntoTheBox) {
    struct Case {
        int width, height;
        float boxWidth, boxHeight;
        Engine::Vector2 expected;
        float ratio;
    };
    // The ratio is the longer side divided by the shorter. For 300x600 it is 2, so the height
    // becomes 360 and the width 360 / 2 = 180; for 200x100 the width becomes 170 and the height
    // 85. The square takes the box width on both sides, so 600x600 is taller than its 350 box.
    const Case cases[] = {
        {300, 600, 350, 360, {180, 360}, 2},  // tall: keeps the box height
        {200, 100, 170, 170, {170, 85}, 2},   // wide: keeps the box width
        {400, 400, 600, 350, {600, 600}, 1},  // square counts as wide
    };
    for (const Case& c : cases) {
        Engine::UI::NodeDef def;
        def.spriteData = Engine::Sprite::Create(
            std::make_shared<Engine::Texture>(c.width, c.height),
            {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)});
        auto* image = Engine::UI::CreateNode(GUIManager::instance()->Canvas(), def)
                          ->GetComponent<Engine::UI::Image>();
        GUIManager::instance()->ScaleImage(image, c.boxWidth, c.boxHeight);
        EXPECT_EQ(image->rectTransform()->Size(), c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(GUIManager::instance()->Ratio(), c.ratio);
    }
}

}  // namespace
