/*
 * Drives the menu screens by taps and checks, after a tap, the current mode, which screen is shown
 * and which menu events were recorded. The fixture has already started the game and tapped Play,
 * so a test begins on the mode screen and its paths start there. The tests follow the basic
 * branch, the special branch, and then both in turn, to show that one topic menu serves them.
 */
#include "game/screens/mode_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/manager/const.h"
#include "game/screens/topic_menu_content.h"
#include "tests/game/screens/game_ui_scene.h"

namespace {

using namespace GameUiTesting;
using Names = std::vector<std::string>;

class ModeContentTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        StartGame();
        Tap(kPlay);
    }
};

TEST_F(ModeContentTest, TheModeScreenOffersBasicAndSpecialTheBasicScreenTheTwoPlayModes) {
    EXPECT_EQ(Mode(), Const::INSTANCE_MODE);
    Tap(kBasic);
    EXPECT_EQ(Mode(), Const::IN_BASIC_MODE);
    EXPECT_TRUE(Shown(kInBasicMode));
    EXPECT_FALSE(Shown(kMode));
    Tap(kHiddenShape);
    EXPECT_EQ(Mode(), Const::MODE_HS);
    EXPECT_TRUE(Shown(kTopicMenu));
    // The list is compared whole, so the tap on Play in SetUp must have left no entry in it.
    EXPECT_EQ(MenuEvents(), (Names{"Choose_Level_BasicMode", "Choose_Mode_Hidden_Shape"}));
    // Back to the basic-mode screen: the right choice is Shape by Shape.
    Tap(Header(kTopicMenu, "backBtn"));
    Tap(kShapeByShape);
    EXPECT_EQ(Mode(), Const::MODE_SBS);
    EXPECT_EQ(MenuEvents().back(), "Choose_Mode_ShapeByShape");
}

TEST_F(ModeContentTest, SpecialSkipsTheBasicScreenAndBackReturnsToTheModeScreen) {
    Tap(kSpecial);
    EXPECT_EQ(Mode(), Const::MODE_SPECIAL);
    EXPECT_TRUE(Shown(kTopicMenu));
    EXPECT_EQ(TextOf(Header(kTopicMenu, "title")), "Special Mode");
    EXPECT_EQ(MenuEvents(), Names{"Choose_Level_SpecialMode"});
    Tap(Header(kTopicMenu, "backBtn"));
    EXPECT_TRUE(Shown(kMode));
    EXPECT_FALSE(Shown(kTopicMenu));
}

TEST_F(ModeContentTest, TheBindingIsFixedOnTheFirstShowingAndTheMenuIsMadeOnce) {
    Tap(kSpecial);
    // Keeps the pointer so that the later visit, through the other branch, can be compared by
    // identity.
    TopicMenuContent* menu = TopicMenuContent::instance();
    ASSERT_NE(menu, nullptr);
    Tap(Header(kTopicMenu, "backBtn"));
    // The mode is 300 now; the mode screen still offers basic play on the left.
    Tap(kBasic);
    EXPECT_EQ(Mode(), Const::IN_BASIC_MODE);
    Tap(kShapeByShape);
    EXPECT_EQ(TopicMenuContent::instance(), menu);
    // An unchanged instance() would not reveal a second menu left beside the first, so the
    // canvas's direct children are counted too.
    int menus = 0;
    Engine::GameObject* canvas = Find("Canvas");
    for (int i = 0; i < canvas->ChildCount(); ++i) {
        menus += canvas->GetChild(i)->GetComponent<TopicMenuContent>() ? 1 : 0;
    }
    EXPECT_EQ(menus, 1);
}

}  // namespace
