// The grown-ups' corner through the real executable: a play-time limit set in the corner lets
// the picture underway be finished, then the break screen ends the session and only the parental
// question leaves it; a child lock keeps back on the home screen in the game, across a restart.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/flow_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;
using namespace Test::Paths;

const std::string kCorner = "Canvas/GrownUpsCorner/box/";

// Opens the corner from the home screen's settings, taps `switches` and closes it.
void SetInTheCorner(Flow& flow, const std::vector<std::string>& switches) {
    flow.Tap(Header("homePanel") + "settingBtn").Tap("Canvas/SettingPanel/box/grownUpsBtn");
    flow.Do("answer-question\nwait 0.5");
    for (const std::string& button : switches) flow.Tap(kCorner + button);
    flow.Tap(kCorner + "exitBtn");
}

TEST_F(AppFolder, TheTimeLimitEndsTheSessionAfterThePictureUnderwayAndTheQuestionLeavesIt) {
    Flow flow(folder, "limit");
    // Calm motion keeps the long wait cheap: a still screen is not drawn again.
    SetInTheCorner(flow, {"playTimeBtns_1", "reducedMotionBtn"});
    flow.Tap("Canvas/homePanel/safeArea/playBtn").Tap("Canvas/mode/safeArea/leftMode");
    flow.Tap("Canvas/inBasicMode/safeArea/rightMode").Tap(kTopic + "0").Tap(kList + "0", 1);
    flow.Do("drag " + kTray + "branch " + kPlay + "/frame/Owl/branch\nwait 0.6");
    flow.Do("wait-real 601");
    const int timeUp = flow.DumpTree();
    flow.Complete("Owl", {"body", "left_wing", "right_wing", "face"});
    flow.Do("wait-real 3");
    const int onBreak = flow.DumpTree();
    flow.Do("back\nwait 1").Tap(kSuccess + "nextBtn");
    const int stillOnBreak = flow.DumpTree();
    flow.Tap("Canvas/BreakPanel/box/grownUpsBtn").Do("answer-question\nwait 0.5");
    const int after = flow.DumpTree();
    const Outcome run = flow.Run("data", "", "--offline --size 480x270 --seed 7");
    ASSERT_EQ(run.status, 0) << run.output;

    const Tree up = flow.TreeAt(timeUp);
    EXPECT_TRUE(Shown(up, "Canvas/InGameContent1")) << "the picture underway goes on";
    EXPECT_FALSE(Shown(up, "Canvas/BreakPanel"));
    EXPECT_TRUE(Shown(flow.TreeAt(onBreak), "Canvas/BreakPanel"));
    EXPECT_TRUE(Shown(flow.TreeAt(onBreak), "Canvas/SuccesPanel")) << "the picture was finished";
    EXPECT_TRUE(Shown(flow.TreeAt(stillOnBreak), "Canvas/BreakPanel"));
    EXPECT_FALSE(Shown(flow.TreeAt(after), "Canvas/BreakPanel"));
    EXPECT_TRUE(Shown(flow.TreeAt(after), "Canvas/SuccesPanel"));
    const std::string log = flow.Log();
    EXPECT_NE(log.find("BreakPanel: time for a break"), std::string::npos);
    EXPECT_NE(log.find("BreakPanel: a grown-up ended the break"), std::string::npos);
    StoredRecords records = flow.Records();
    EXPECT_EQ(records.picture.SbsItems(), std::vector<std::string>{"owl"});
    ASSERT_TRUE(records.all.count("grown_ups_corner"));
    EXPECT_NE(records.all.at("grown_ups_corner").find("\"playMinutes\":10"), std::string::npos);
}

TEST_F(AppFolder, WithTheChildLockBackOnHomeStaysInTheGameAcrossARestart) {
    Flow lock(folder, "lock");
    SetInTheCorner(lock, {"childLockBtn"});
    lock.Do("back\nwait 1");
    const int home = lock.DumpTree();
    const Outcome first = lock.Run("data", "", "--offline --size 480x270 --seed 7");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(Shown(lock.TreeAt(home), "Canvas/homePanel"));
    EXPECT_NE(lock.Log().find("the child lock is on"), std::string::npos);
    EXPECT_EQ(lock.Log().find("back on the home screen ends the game"), std::string::npos);

    Flow again(folder, "again");
    again.Do("back\nwait 1");
    const int stillHome = again.DumpTree();
    const Outcome second = again.Run("data", "", "--offline --size 480x270 --seed 7");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(Shown(again.TreeAt(stillHome), "Canvas/homePanel"));
    EXPECT_NE(again.Log().find("the child lock is on"), std::string::npos);
}

}  // namespace
}  // namespace ShapePuzzle
