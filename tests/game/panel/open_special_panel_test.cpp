// The special-picture offer in the real scene: the lock of a locked special picture opens it, and a
// rewarded video on the ad network stand-in unlocks the picture for good only when watched to the
// end.
#include "game/panel/open_special_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/screens/in_mode_content.h"
#include "tests/game/panel/panel_scene.h"

namespace {

using PanelTesting::PanelScene;

const std::string kEntry = "Canvas/inModeContent/safeArea/room/scrollView/viewport/content/item0";

struct VideoCase {
    const char* name;
    bool watchedToTheEnd;
};

class OpenSpecialPanelTest : public PanelScene, public ::testing::WithParamInterface<VideoCase> {
protected:
    // The first picture of the second special topic, locked on a fresh install.
    void OpenOffer() {
        for (const char* path :
             {"Canvas/homePanel/safeArea/playBtn", "Canvas/mode/safeArea/rightMode",
              "Canvas/topicMenu/safeArea/topics/content/topic1"}) {
            Tap(path);
            harness.StepFrames(2);
        }
        Tap(kEntry + "/lockBtn");
        harness.StepFrames(2);
        ASSERT_TRUE(Shown("Canvas/OpenSpecialPanel"));
    }
    static bool Unlocked(const std::string& name) {
        const auto& special = Progress().SpecialItems();
        return std::find(special.begin(), special.end(), name) != special.end();
    }
};

TEST_P(OpenSpecialPanelTest, VideoUnlocksThePictureOnlyWhenWatchedToTheEnd) {
    OpenOffer();
    // Progress names a picture by its board sprite, whatever drawing the entry shows.
    const std::string name = InModeContent::instance()->topic()->puzzleItem[0]->sprite.name;
    ASSERT_FALSE(Unlocked(name));
    ASSERT_TRUE(VideoReady());
    Tap("Canvas/OpenSpecialPanel/watchAdsBtn");
    ASSERT_TRUE(AdShown());
    if (!GetParam().watchedToTheEnd) {
        ASSERT_TRUE(Presenter().Skip());
        ASSERT_TRUE(Until([this] { return !Presenter().CurrentFullScreen().has_value(); }));
        harness.StepFrames(30);
        EXPECT_FALSE(Unlocked(name));
        EXPECT_TRUE(Shown("Canvas/OpenSpecialPanel"));
        EXPECT_FALSE(Shown("Canvas/RewardPanel"));
        Tap("Canvas/OpenSpecialPanel/backBtn");
        harness.StepFrames(2);
        EXPECT_TRUE(Shown(kEntry + "/lockBtn"));
        return;
    }
    ASSERT_TRUE(Presenter().Complete());
    ASSERT_TRUE(Until([&] { return Unlocked(name); }));
    harness.StepFrames(2);
    EXPECT_NE(Stored(Const::ITEM_STORAGE).find("\"" + name + "\""), std::string::npos);
    EXPECT_EQ(EventCount("Open_Special_" + name), 1);
    EXPECT_TRUE(Shown("Canvas/RewardPanel"));
    EXPECT_FALSE(Shown("Canvas/OpenSpecialPanel"));
    EXPECT_EQ(Navigator().Current(), InModeContent::instance()->gameObject());
    EXPECT_TRUE(Shown("Canvas/inModeContent"));
    EXPECT_FALSE(Shown(kEntry + "/lockBtn"));
}

INSTANTIATE_TEST_SUITE_P(Videos, OpenSpecialPanelTest,
                         ::testing::Values(VideoCase{"WatchedToTheEnd", true},
                                           VideoCase{"Skipped", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
