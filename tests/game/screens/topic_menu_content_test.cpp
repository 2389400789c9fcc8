/*
 * Follows the path from a chosen mode to its topic buttons, and from a topic tap to the picture
 * list and the data manager's current topic. SetUp leaves each test on the mode screen. The menu
 * and the list are kept and refilled rather than made anew, so the tests look for stale titles or
 * buttons and compare instance pointers. The last test checks that a screen listens for clicks
 * just while it is the one shown.
 */
#include "game/screens/topic_menu_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "game/manager/data_manager.h"
#include "game/screens/in_mode_content.h"
#include "tests/game/screens/game_ui_scene.h"

namespace {

using namespace GameUiTesting;
using Names = std::vector<std::string>;

std::string Topic(int index) {
    return std::string(kTopics) + "/topic" + std::to_string(index);
}

class TopicMenuTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        StartGame();
        Tap(kPlay);
    }
    // The sprite names on the shown topic buttons, in order; hidden ones are skipped.
    Names ShownTopics() const {
        Names sprites;
        for (int i = 0; i < 5; ++i) {
            if (!Shown(Topic(i))) continue;
            const auto& sprite = Find(Topic(i))->GetComponent<Engine::UI::Image>()->sprite();
            // A shown button without a sprite still takes a slot, so it fails the comparison
            // instead of silently shortening the list.
            sprites.push_back(sprite ? sprite->name() : "<none>");
        }
        return sprites;
    }
};

TEST_F(TopicMenuTest, EachModeShowsItsTitleAndOneButtonPerTopic) {
    struct Case {
        std::vector<const char*> way;  // from the mode screen
        const char* title;
        Names topics;
    };
    const Case cases[] = {
        {{kBasic, kShapeByShape},
         "Shape by Shape",
         {"topic_animals", "topic_sky", "topic_vehicles"}},
        {{kBasic, kHiddenShape}, "Hidden Shape", {"topic_home", "topic_sea"}},
        {{kSpecial}, "Special Mode", {"topic_outdoors", "topic_indoors"}},
    };
    // The cases share one running scene, so order matters: Shape by Shape shows three buttons and
    // Hidden Shape two, which means the third must be hidden again on the second pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        for (const char* path : c.way) Tap(path);
        EXPECT_EQ(TextOf(Header(kTopicMenu, "title")), c.title);
        EXPECT_EQ(ShownTopics(), c.topics);
        // Five buttons are made whatever the mode; the ones without a topic stay hidden.
        EXPECT_EQ(TopicMenuContent::instance()->ListButtonTopic().size(), 5u);
        // Home and Play again for the next case.
        GUIManager::instance()->GetReturnHome();
        Tap(kPlay);
    }
}

TEST_F(TopicMenuTest, ATopicOpensThePictureListMadeOnceAndReusedWithTheNewTopic) {
    Tap(kBasic);
    Tap(kShapeByShape);
    // Nothing has made the picture list yet; the first topic tap does.
    EXPECT_EQ(InModeContent::instance(), nullptr);
    Tap(Topic(1));
    InModeContent* list = InModeContent::instance();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(DataManager::instance()->CurTopicSt()->title, "Sky");
    EXPECT_EQ(TextOf(Header(kPictureList, "title")), "Sky");
    Tap(Header(kPictureList, "backBtn"));
    Tap(Topic(2));
    EXPECT_EQ(InModeContent::instance(), list);
    EXPECT_EQ(TextOf(Header(kPictureList, "title")), "Vehicles");
    // Exactly four events: going back and reusing the list must add none.
    EXPECT_EQ(MenuEvents(), (Names{"Choose_Level_BasicMode", "Choose_Mode_ShapeByShape",
                                   "Choose_Topic_Sky", "Choose_Topic_Vehicles"}));
}

TEST_F(TopicMenuTest, HiddenMenusAndListsDoNotAnswerTopicOrPictureTaps) {
    Tap(kBasic);
    Tap(kShapeByShape);
    Tap(Topic(0));
    // The menu is hidden behind the list: a topic event now reaches nobody.
    GameManager::OnTopicClick.Raise(2);
    // Topic 2 is Vehicles in this mode, so a menu that still listened would have changed the title
    // from Animals.
    EXPECT_EQ(DataManager::instance()->CurTopicSt()->title, "Animals");
    EXPECT_EQ(GameManager::OnTopicClick.Count(), 0u);
    EXPECT_EQ(GameManager::OnItemClick.Count(), 1u);
    Tap(Header(kPictureList, "backBtn"));
    // Going back swaps the two subscriptions: the menu listens again and the list has let go.
    EXPECT_EQ(GameManager::OnTopicClick.Count(), 1u);
    EXPECT_EQ(GameManager::OnItemClick.Count(), 0u);
}

}  // namespace
