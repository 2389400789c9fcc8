// A child completes one picture of each mode on one install through the real executable, with
// the script's drag commands from each piece in the tray to its place, or with taps alone (a tap
// on a piece lifts it, a tap on the board sends it to its place): "owl" and "sun" (Shape by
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

// Drags or taps, one picture of each mode.
class EachMode : public AppFolder, public ::testing::WithParamInterface<bool> {};

TEST_P(EachMode, ScriptedChildCompletesAPictureOfEachModeAndTheProgressNamesThem) {
    const bool byTaps = GetParam();
    const auto complete = [byTaps](Flow& flow, const std::string& board,
                                   const std::vector<std::string>& pieces) {
        if (byTaps) {
            flow.TapComplete(board, pieces);
        } else {
            flow.Complete(board, pieces);
        }
    };
    const auto learnt = RunLearningDraws(
        folder, byTaps ? "taps" : "drags", "",
        [&](Flow& flow, HiddenShapeFlow& hidden) {
            flow.Tap("Canvas/homePanel/safeArea/playBtn").Tap("Canvas/mode/safeArea/leftMode");
            flow.Tap("Canvas/inBasicMode/safeArea/rightMode");
            flow.Tap(kTopic + "0").Tap(kList + "0", 1);
            complete(flow, "Owl", {"branch", "body", "left_wing", "right_wing", "face"});
            flow.BackToList().BackThrough({"inModeContent"});
            flow.Tap(kTopic + "1").Tap(kList + "1", 1);
            // The second picture meets the mission of frame 1.
            complete(flow, "Sun", {"rays", "sun", "cloud", "small_cloud"});
            flow.Tap("Canvas/RewardPanel/claimBtn").BackToList();
            flow.BackThrough({"inModeContent", "topicMenu", "inBasicMode"});
            flow.Tap("Canvas/mode/safeArea/rightMode").Tap(kTopic + "0").Tap(kList + "0", 1);
            complete(flow, "Park", {"tree", "bench", "kite", "dog"});
            flow.BackToList().BackThrough({"inModeContent", "topicMenu"});
            flow.Tap("Canvas/mode/safeArea/leftMode").Tap("Canvas/inBasicMode/safeArea/leftMode");
            flow.Tap(kTopic + "0").Tap(kList + "0", 1);
            hidden.Complete(flow, "House", byTaps);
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

INSTANTIATE_TEST_SUITE_P(Input, EachMode, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Taps" : "Drags"; });

}  // namespace
}  // namespace ShapePuzzle
