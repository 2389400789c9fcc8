// The player's flows through Hidden Shape and Special Mode, each a script run by the real
// executable from a fresh install and checked on the screens shown (dump-tree), the stored
// records (which must parse and hold exactly what the flow did) and the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/hidden_shape_flow.h"

namespace ShapePuzzle {
namespace {
using namespace Test;
using namespace Test::Paths;
using Screens = std::vector<std::string>;

std::vector<std::string> Shown(const Flow& flow, int tree) {
    return ShownUnderCanvas(flow.TreeAt(tree));
}

std::string Title(const Flow& flow, int tree, const std::string& screen) {
    return flow.TreeAt(tree).at(Header(screen) + "title").text;
}

TEST_F(AppFolder, HiddenShapeFromAFreshInstallTwoPicturesThroughNextThenTheListAndHome) {
    int topics = 0, list = 0, house = 0, houseDone = 0, garden = 0, gardenDone = 0;
    int listAgain = 0, home = 0;
    const auto learnt = RunLearningDraws(
        folder, "hidden-shape", "SP_ADS_HEADLESS_AUTO=complete",
        [&](Flow& flow, HiddenShapeFlow& hidden) {
            flow.Tap("Canvas/homePanel/safeArea/playBtn").Tap("Canvas/mode/safeArea/leftMode");
            flow.Tap("Canvas/inBasicMode/safeArea/leftMode");
            topics = flow.DumpTree();
            flow.Tap(kTopic + "0");
            list = flow.DumpTree();
            flow.Tap(kList + "0", 1);
            house = flow.DumpTree();
            hidden.Complete(flow, "House");
            if (!hidden.Playing()) return;
            houseDone = flow.DumpTree();
            flow.Next();
            garden = flow.DumpTree();
            hidden.Complete(flow, "Garden");
            if (!hidden.Playing()) return;
            gardenDone = flow.DumpTree();
            flow.Tap("Canvas/RewardPanel/claimBtn").BackToList();
            listAgain = flow.DumpTree();
            flow.BackThrough({"inModeContent", "topicMenu", "inBasicMode", "mode"});
            home = flow.DumpTree();
        });
    ASSERT_TRUE(learnt) << "the Hidden Shape draws never repeated";
    ASSERT_EQ(learnt->outcome.status, 0) << learnt->outcome.output;
    const Flow& flow = learnt->flow;

    EXPECT_EQ(Title(flow, topics, "topicMenu"), "Hidden Shape");
    EXPECT_EQ(Shown(flow, list), Screens{"inModeContent"});
    // Pictures not completed show their hidden-shape previews.
    const Tree before = flow.TreeAt(list);
    EXPECT_EQ(before.at(kList + "0/picture").sprite, "house_preview");
    EXPECT_EQ(before.at(kList + "1/picture").sprite, "garden_preview");
    EXPECT_EQ(Shown(flow, house), Screens{"InGameContent1"});
    EXPECT_EQ(Title(flow, house, "InGameContent1"), "House");
    // The three drawn places show the question mark; the tray offers only their pieces.
    for (const std::string& piece : learnt->draws.at("House")) {
        EXPECT_EQ(flow.TreeAt(house).at(kPlay + "/frame/House/" + piece).sprite, "question_mark")
            << piece;
        EXPECT_TRUE(flow.TreeAt(house).at(kTray + piece).active) << piece;
    }
    EXPECT_EQ(Shown(flow, houseDone), Screens{"SuccesPanel"});
    EXPECT_EQ(Title(flow, garden, "InGameContent1"), "Garden");
    EXPECT_EQ(Shown(flow, gardenDone), (Screens{"RewardPanel", "SuccesPanel"}));
    EXPECT_EQ(Shown(flow, listAgain), Screens{"inModeContent"});
    const Tree after = flow.TreeAt(listAgain);
    EXPECT_EQ(after.at(kList + "0/picture").sprite, "house_full");
    EXPECT_EQ(after.at(kList + "1/picture").sprite, "garden_full");
    EXPECT_EQ(after.at(kList + "2/picture").sprite, "farm_preview");
    EXPECT_EQ(Shown(flow, home), Screens{"homePanel"});

    StoredRecords stored = StoredIn(folder / learnt->data);
    ASSERT_TRUE(stored.pictureParses && stored.settingParses);
    EXPECT_EQ(ProgressOf(stored.picture), (Progress{{}, {"house", "garden"}, {}, kTwoFrames}));
    EXPECT_EQ(stored.setting.IdxFrameChoosed(), 0);
}

// Shape by Shape's "owl" and "sun" open the special picture "park" in the list; "picnic" stays
// locked until a rewarded video is watched to the end: a skipped one unlocks nothing.
TEST_F(AppFolder, SpecialPicturesOpenThroughTheirShapeByShapePicturesOrAWatchedVideo) {
    const std::string lock = kList + "1/lockBtn";
    const std::string offer = "Canvas/OpenSpecialPanel/";
    Flow skipped(folder, "special-skipped");
    skipped.Tap("Canvas/homePanel/safeArea/playBtn").Tap("Canvas/mode/safeArea/leftMode");
    skipped.Tap("Canvas/inBasicMode/safeArea/rightMode").Tap(kTopic + "0").Tap(kList + "0", 1);
    skipped.Complete("Owl", {"branch", "body", "left_wing", "right_wing", "face"});
    skipped.BackToList().Tap(Header("inModeContent") + "backBtn");
    skipped.Tap(kTopic + "1").Tap(kList + "1", 1);
    skipped.Complete("Sun", {"rays", "sun", "cloud", "small_cloud"});
    skipped.Tap("Canvas/RewardPanel/claimBtn").BackToList();
    skipped.BackThrough({"inModeContent", "topicMenu", "inBasicMode"});
    skipped.Tap("Canvas/mode/safeArea/rightMode");
    const int specialTopics = skipped.DumpTree();
    skipped.Tap(kTopic + "0");
    const int opened = skipped.DumpTree();
    skipped.Tap(kList + "0", 1);
    const int park = skipped.DumpTree();
    skipped.Complete("Park", {"tree", "bench", "kite", "dog"});
    // Next: the following picture is still locked, so the list comes back.
    skipped.Next("Canvas/inModeContent");
    const int locked = skipped.DumpTree();
    const int beforeVideo = skipped.DumpPrefs();
    skipped.Tap(lock).Tap(offer + "watchAdsBtn", 1);
    const int afterSkip = skipped.DumpTree();
    const int afterSkipPrefs = skipped.DumpPrefs();
    skipped.Tap(offer + "backBtn");
    const int backOnList = skipped.DumpTree();
    Outcome run = skipped.Run("data", "SP_ADS_HEADLESS_AUTO=skip");
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_EQ(Title(skipped, specialTopics, "topicMenu"), "Special Mode");
    EXPECT_EQ(Shown(skipped, opened), Screens{"inModeContent"});
    EXPECT_EQ(Title(skipped, opened, "inModeContent"), "Outdoors");
    const auto lockShown = [&](int tree, int item) {
        return skipped.TreeAt(tree).at(kList + std::to_string(item) + "/lockBtn").active;
    };
    EXPECT_FALSE(lockShown(opened, 0)) << "park: owl and sun are complete";
    EXPECT_TRUE(lockShown(opened, 1)) << "picnic: chicken and rainbow are not";
    EXPECT_TRUE(lockShown(opened, 2));
    EXPECT_EQ(Title(skipped, park, "InGameContent1"), "Park");
    EXPECT_EQ(Shown(skipped, locked), Screens{"inModeContent"});
    EXPECT_EQ(Shown(skipped, afterSkip), Screens{"OpenSpecialPanel"});
    EXPECT_EQ(Shown(skipped, backOnList), Screens{"inModeContent"});
    EXPECT_TRUE(lockShown(backOnList, 1));
    // The opened park is recorded in memory and reaches the store with the next save of the
    // progress (here the quit); completing it adds nothing. The skipped video changed nothing.
    StoredRecords atVideo = skipped.PrefsAt(beforeVideo);
    ASSERT_TRUE(atVideo.pictureParses);
    EXPECT_EQ(ProgressOf(atVideo.picture), (Progress{{"owl", "sun"}, {}, {}, kTwoFrames}));
    // The skipped video was shown (and counted), and nothing else changed.
    StoredRecords atSkip = skipped.PrefsAt(afterSkipPrefs);
    EXPECT_EQ(atSkip.all["STORAGE PICTURE"], atVideo.all["STORAGE PICTURE"]);
    EXPECT_EQ(atSkip.all["STORAGE SETTING"], atVideo.all["STORAGE SETTING"]);
    EXPECT_EQ(std::stoi(atSkip.all["show_ads_count"]),
              std::stoi(atVideo.all["show_ads_count"]) + 1);
    EXPECT_EQ(atSkip.all.size(), atVideo.all.size());
    StoredRecords afterFirst = StoredIn(folder / "data");
    ASSERT_TRUE(afterFirst.pictureParses && afterFirst.settingParses);
    EXPECT_EQ(ProgressOf(afterFirst.picture), (Progress{{"owl", "sun"}, {}, {"park"}, kTwoFrames}));

    // The same install again, with the video watched to the end.
    Flow watched(folder, "special-watched");
    watched.Tap("Canvas/homePanel/safeArea/playBtn").Tap("Canvas/mode/safeArea/rightMode");
    watched.Tap(kTopic + "0")
        .Tap(lock)
        .TapThen(offer + "watchAdsBtn", "Canvas/RewardPanel/claimBtn");
    const int rewarded = watched.DumpTree();
    const int rewardedPrefs = watched.DumpPrefs();
    watched.Tap("Canvas/RewardPanel/claimBtn").Tap(kList + "1", 1);
    const int picnic = watched.DumpTree();
    watched.Complete("Picnic", {"basket", "watermelon", "cupcake", "lemonade"});
    // The fourth picture meets the mission of frame 2.
    watched.WaitFor("Canvas/RewardPanel/claimBtn");
    const int picnicDone = watched.DumpTree();
    watched.Tap("Canvas/RewardPanel/claimBtn").BackToList();
    watched.BackThrough({"inModeContent", "topicMenu", "mode"});
    const int home = watched.DumpTree();
    run = watched.Run("data", "SP_ADS_HEADLESS_AUTO=complete");
    ASSERT_EQ(run.status, 0) << run.output;

    // The reward panel shows the picture over the list, which is current again and open.
    EXPECT_EQ(Shown(watched, rewarded), (Screens{"RewardPanel", "inModeContent"}));
    EXPECT_FALSE(watched.TreeAt(rewarded).at(lock).active);
    StoredRecords atReward = watched.PrefsAt(rewardedPrefs);
    ASSERT_TRUE(atReward.pictureParses);
    EXPECT_EQ(ProgressOf(atReward.picture),
              (Progress{{"owl", "sun"}, {}, {"park", "picnic"}, kTwoFrames}));
    EXPECT_EQ(Title(watched, picnic, "InGameContent1"), "Picnic");
    EXPECT_EQ(Shown(watched, picnicDone), (Screens{"RewardPanel", "SuccesPanel"}));
    EXPECT_EQ(watched.TreeAt(picnicDone).at("Canvas/RewardPanel/picture").sprite, "khung day leo");
    EXPECT_EQ(Shown(watched, home), Screens{"homePanel"});
    StoredRecords last = StoredIn(folder / "data");
    ASSERT_TRUE(last.pictureParses && last.settingParses);
    EXPECT_EQ(ProgressOf(last.picture),
              (Progress{{"owl", "sun"}, {}, {"park", "picnic"}, kThreeFrames}));
    EXPECT_EQ(last.setting.IdxFrameChoosed(), 0);
}

}  // namespace
}  // namespace ShapePuzzle
