// The flows a player takes through the whole game, each a script run by the real executable and
// checked on the screens shown (dump-tree), the stored records (which must parse and hold
// exactly what the flow did) and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/flow_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;

const std::string kPlay = "Canvas/InGameContent1/safeArea";
const std::string kTray = kPlay + "/scrollView/viewport/puzzleScrollZonePb/";
const std::string kList = "Canvas/inModeContent/safeArea/room/scrollView/viewport/content/item";
const std::string kTopic = "Canvas/topicMenu/safeArea/topics/content/topic";

// Home to the Shape by Shape topic menu.
void ToShapeByShape(Flow& flow) {
    flow.Tap("Canvas/homePanel/safeArea/playBtn")
        .Tap("Canvas/mode/safeArea/leftMode")
        .Tap("Canvas/inBasicMode/safeArea/rightMode");
}

// Drags each piece from the tray onto its place on the board; `last` drags the last one.
void DragPieces(Flow& flow, const std::string& board, const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) {
        flow.Do("drag " + kTray + piece + " " + kPlay + "/frame/" + board + "/" + piece +
                "\nwait 0.6");
    }
}

const std::vector<std::string> kOwl = {"branch", "body", "left_wing", "right_wing", "face"};

TEST_F(AppFolder, BackDuringACompletionChangesNoScreenAndThePictureIsRecordedInItsMode) {
    // The back key while the board flies to the centre used to move the navigator a screen back
    // (twice: the basic-mode screen) under the play screen, which ignores it: after the
    // completion the basic-mode screen and the picture list were both shown, and choosing
    // Hidden Shape there made the next Shape by Shape picture count as a Hidden Shape one.
    Flow flow(folder, "back-during-completion");
    ToShapeByShape(flow);
    flow.Tap(kTopic + "0").Tap(kList + "0", 1);
    std::vector<std::string> allButLast(kOwl.begin(), kOwl.end() - 1);
    DragPieces(flow, "Owl", allButLast);
    flow.Do("drag " + kTray + "face " + kPlay + "/frame/Owl/face\nwait 0.2\nback\nback\nwait 3");
    const int after = flow.DumpTree();
    const Outcome run = flow.Run("data");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::vector<std::string> shown = ShownUnderCanvas(flow.TreeAt(after));
    // The picture list, or the success panel (over it or alone) once the panels show it.
    const std::vector<std::vector<std::string>> expected = {
        {"inModeContent"}, {"SuccesPanel"}, {"SuccesPanel", "inModeContent"}};
    EXPECT_NE(std::find(expected.begin(), expected.end(), shown), expected.end())
        << ::testing::PrintToString(shown);
    StoredRecords records = flow.Records();
    ASSERT_TRUE(records.pictureParses && records.settingParses);
    EXPECT_EQ(records.picture.SbsItems(), std::vector<std::string>{"owl"});
    EXPECT_TRUE(records.picture.HsItems().empty());
    EXPECT_NE(flow.Log().find("GUIManager: back ignored: the screen's back button is off"),
              std::string::npos);
}

}  // namespace
}  // namespace ShapePuzzle
