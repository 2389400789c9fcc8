// A child completes two pictures through the real executable, which meets the first mission: its
// frame is shown on the reward panel and stored; the frame chooser then offers it, choosing it is
// stored, and dump-prefs shows both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/app_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;

const std::string kPlay = "Canvas/InGameContent1/safeArea";
const std::string kTray = kPlay + "/scrollView/viewport/puzzleScrollZonePb/";

std::string Tap(const std::string& path) {
    return "tap " + path + "\nwait 0.5\n";
}

std::string Play(const std::string& topic, int picture, const std::string& board,
                 const std::vector<std::string>& pieces) {
    std::string script = Tap("Canvas/topicMenu/safeArea/topics/content/topic" + topic) +
                         Tap("Canvas/inModeContent/safeArea/room/scrollView/viewport/content/item" +
                             std::to_string(picture)) +
                         "wait 0.5\n";
    for (const std::string& piece : pieces) {
        script += "drag " + kTray + piece + " " + kPlay + "/frame/" + board + "/" + piece +
                  "\nwait 0.6\n";
    }
    return script + "wait-until Canvas/SuccesPanel/mainPage/backBtn 60\nwait 0.5\n";
}

TEST_F(AppFolder, FirstMissionsFrameIsGrantedOnTheRewardPanelAndCanBeChosen) {
    const auto prefs = folder / "prefs.txt";
    const auto granted = folder / "granted.txt";
    const std::string script =
        "wait-until Canvas/homePanel 60\nwait 1.5\n" + Tap("Canvas/homePanel/safeArea/playBtn") +
        Tap("Canvas/mode/safeArea/leftMode") + Tap("Canvas/inBasicMode/safeArea/rightMode") +
        Play("0", 0, "Owl", {"branch", "body", "left_wing", "right_wing", "face"}) +
        Tap("Canvas/SuccesPanel/mainPage/backBtn") + "back\nwait 0.5\n" +
        Play("1", 1, "Sun", {"rays", "sun", "cloud", "small_cloud"}) +
        "wait-until Canvas/RewardPanel/claimBtn 60\n" + "dump-prefs " + granted.string() + "\n" +
        Tap("Canvas/RewardPanel/claimBtn") + Tap("Canvas/SuccesPanel/mainPage/backBtn") +
        Tap("Canvas/inModeContent/safeArea/backgroundUI/frameBtn") +
        Tap("Canvas/FramePanel/scollRect/Viewport/Content/frames_1/changeBtn") + "dump-prefs " +
        prefs.string() + "\n";
    const auto file = folder / "script.txt";
    std::ofstream(file) << script;
    const Outcome run = RunApp("--headless --size 960x540 --seed 7 --data-dir " +
                                   (folder / "data").string() + " --script " + file.string(),
                               240, "SP_ADS_HEADLESS_AUTO=complete");
    ASSERT_EQ(run.status, 0) << run.output;

    // Granted by the second picture, stored at once, not chosen.
    const std::string atGrant = ReadAll(granted);
    EXPECT_NE(atGrant.find(R"("frames":[true,true,false,false,false,false,false])"),
              std::string::npos)
        << atGrant;
    EXPECT_EQ(atGrant.find(R"("idxFrameChoosed":1)"), std::string::npos) << atGrant;
    // Chosen in the frame chooser.
    const std::string stored = ReadAll(prefs);
    EXPECT_NE(stored.find(R"("idxFrameChoosed":1)"), std::string::npos) << stored;
    EXPECT_NE(stored.find(R"("frames":[true,true,false,false,false,false,false])"),
              std::string::npos)
        << stored;
    EXPECT_NE(stored.find(R"("sbsItems":["owl","sun"])"), std::string::npos) << stored;
}

}  // namespace
}  // namespace ShapePuzzle
