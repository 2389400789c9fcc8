// A child completes one picture of each mode on one install through the real executable, with
// the script's drag commands from each piece in the tray to its place: "owl" and "sun" (Shape by
// Shape), which open the special picture "park", then "park" (Special Mode) and "house" (Hidden
// Shape, whose three hidden pieces are learnt from a first run's log). The runs are offline, so
// no interstitial comes between a success panel and the picture list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/hidden_shape_flow.h"

namespace ShapePuzzle {
namespace {
using namespace Test;
using namespace Test::Paths;

TEST_F(AppFolder, ScriptedChildCompletesAPictureOfEachModeAndTheProgressNamesThem) {
    const auto learnt = RunLearningDraws(
        folder, "each-mode", "",
        [](Flow& flow, HiddenShapeFlow& hidden) {
            flow.Tap("Canvas/homePanel/safeArea/playBtn").Tap("Canvas/mode/safeArea/leftMode");
            flow.Tap("Canvas/inBasicMode/safeArea/rightMode");
            flow.Tap(kTopic + "0").Tap(kList + "0", 1);
            flow.Complete("Owl", {"branch", "body", "left_wing", "right_wing", "face"});
            flow.BackToList().BackThrough({"inModeContent"});
            flow.Tap(kTopic + "1").Tap(kList + "1", 1);
            // The second picture meets the mission of frame 1.
            flow.Complete("Sun", {"rays", "sun", "cloud", "small_cloud"});
            flow.Tap("Canvas/RewardPanel/claimBtn").BackToList();
            flow.BackThrough({"inModeContent", "topicMenu", "inBasicMode"});
            flow.Tap("Canvas/mode/safeArea/rightMode").Tap(kTopic + "0").Tap(kList + "0", 1);
            flow.Complete("Park", {"tree", "bench", "kite", "dog"});
            flow.BackToList().BackThrough({"inModeContent", "topicMenu"});
            flow.Tap("Canvas/mode/safeArea/leftMode").Tap("Canvas/inBasicMode/safeArea/leftMode");
            flow.Tap(kTopic + "0").Tap(kList + "0", 1);
            hidden.Complete(flow, "House");
        },
        "--offline --size 480x270 --seed 7");
    ASSERT_TRUE(learnt) << "the Hidden Shape draw never repeated";
    ASSERT_EQ(learnt->outcome.status, 0) << learnt->outcome.output;
    const StoredRecords stored = StoredIn(folder / learnt->data);
    ASSERT_TRUE(stored.pictureParses && stored.settingParses);
    // The fourth picture met the mission of frame 2.
    const std::vector<bool> frames = {true, true, true, false, false, false, false};
    EXPECT_EQ(ProgressOf(stored.picture), (Progress{{"owl", "sun"}, {"house"}, {"park"}, frames}));
}

// A child who cannot drag yet plays the same pictures with taps alone: a tap on a piece lifts
// it, a tap on the board sends it to its place.
TEST_F(AppFolder, TapsAloneCompleteAPictureOfEachMode) {
    const auto learnt = RunLearningDraws(
        folder, "taps", "",
        [](Flow& flow, HiddenShapeFlow& hidden) {
            flow.Tap("Canvas/homePanel/safeArea/playBtn").Tap("Canvas/mode/safeArea/leftMode");
            flow.Tap("Canvas/inBasicMode/safeArea/rightMode");
            flow.Tap(kTopic + "0").Tap(kList + "0", 1);
            flow.TapComplete("Owl", {"branch", "body", "left_wing", "right_wing", "face"});
            flow.BackToList().BackThrough({"inModeContent"});
            flow.Tap(kTopic + "1").Tap(kList + "1", 1);
            flow.TapComplete("Sun", {"rays", "sun", "cloud", "small_cloud"});
            flow.Tap("Canvas/RewardPanel/claimBtn").BackToList();
            flow.BackThrough({"inModeContent", "topicMenu", "inBasicMode"});
            flow.Tap("Canvas/mode/safeArea/rightMode").Tap(kTopic + "0").Tap(kList + "0", 1);
            flow.TapComplete("Park", {"tree", "bench", "kite", "dog"});
            flow.BackToList().BackThrough({"inModeContent", "topicMenu"});
            flow.Tap("Canvas/mode/safeArea/leftMode").Tap("Canvas/inBasicMode/safeArea/leftMode");
            flow.Tap(kTopic + "0").Tap(kList + "0", 1);
            hidden.Complete(flow, "House", true);
        },
        "--offline --size 480x270 --seed 7");
    ASSERT_TRUE(learnt) << "the Hidden Shape draw never repeated";
    ASSERT_EQ(learnt->outcome.status, 0) << learnt->outcome.output;
    const StoredRecords stored = StoredIn(folder / learnt->data);
    ASSERT_TRUE(stored.pictureParses && stored.settingParses);
    EXPECT_EQ(ProgressOf(stored.picture).sbs, (std::vector<std::string>{"owl", "sun"}));
    EXPECT_EQ(ProgressOf(stored.picture).hs, (std::vector<std::string>{"house"}));
    EXPECT_EQ(ProgressOf(stored.picture).special, (std::vector<std::string>{"park"}));
}

}  // namespace
}  // namespace ShapePuzzle
