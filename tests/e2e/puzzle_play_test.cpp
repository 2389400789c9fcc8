// A child completes one picture of each mode through the real executable, with the script's
// drag commands from each piece in the tray to its place: "owl" and "sun" (Shape by Shape),
// which open the special picture "park", then "park" (Special Mode) and "house" (Hidden Shape).
// Which three pieces of "house" are hidden is drawn at random; the run is seeded, so a first
// run up to the opened picture reads the draw from the log, and the full run plays it. The
// runs are offline, so no interstitial comes between a success panel and the picture list.
#include <gtest/gtest.h>

#include <sstream>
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

std::string OpenPicture(const std::string& topic, int picture) {
    return Tap("Canvas/topicMenu/safeArea/topics/content/topic" + topic) +
           Tap("Canvas/inModeContent/safeArea/room/scrollView/viewport/content/item" +
               std::to_string(picture)) +
           "wait 0.5\n";
}

// Drags every named piece onto its place and lets the completion run to the success panel.
std::string Complete(const std::string& board, const std::vector<std::string>& pieces) {
    std::string script;
    for (const std::string& piece : pieces) {
        script += "drag " + kTray + piece + " " + kPlay + "/frame/" + board + "/" + piece +
                  "\nwait 0.6\n";
    }
    return script + "wait 2\n";
}

// From the success panel back to the picture list; `reward`: a frame was unlocked, so the reward
// panel is over it first.
std::string BackToList(bool reward) {
    return (reward ? Tap("Canvas/RewardPanel/claimBtn") : std::string()) +
           Tap("Canvas/SuccesPanel/mainPage/backBtn");
}

// Up to the opened Hidden Shape picture.
std::string ScriptUpToHouse() {
    // The home screen comes after a check answered on a worker thread: wait on the real clock.
    return "wait-until Canvas/homePanel 60\nwait 1.5\n" + Tap("Canvas/homePanel/safeArea/playBtn") +
           Tap("Canvas/mode/safeArea/leftMode") + Tap("Canvas/inBasicMode/safeArea/rightMode") +
           OpenPicture("0", 0) +
           Complete("Owl", {"branch", "body", "left_wing", "right_wing", "face"}) +
           BackToList(false) + "back\nwait 0.5\n" + OpenPicture("1", 1) +
           // The second picture meets the mission of frame 1.
           Complete("Sun", {"rays", "sun", "cloud", "small_cloud"}) + BackToList(true) +
           // The list, the topic menu and the basic-mode screen back to the mode screen.
           "back\nwait 0.5\nback\nwait 0.5\nback\nwait 0.5\n" +
           Tap("Canvas/mode/safeArea/rightMode") + OpenPicture("0", 0) +
           Complete("Park", {"tree", "bench", "kite", "dog"}) + BackToList(false) +
           "back\nwait 0.5\nback\nwait 0.5\n" + Tap("Canvas/mode/safeArea/leftMode") +
           Tap("Canvas/inBasicMode/safeArea/leftMode") + OpenPicture("0", 0);
}

std::vector<std::string> HiddenPieces(const std::string& log) {
    const std::string marker = "InGameContent1: hidden pieces of House: ";
    const auto at = log.find(marker);
    if (at == std::string::npos) return {};
    std::istringstream names(
        log.substr(at + marker.size(), log.find('\n', at) - at - marker.size()));
    std::vector<std::string> pieces;
    for (std::string name; std::getline(names, name, ',');) {
        pieces.push_back(name.substr(name.find_first_not_of(' ')));
    }
    return pieces;
}

class PuzzlePlay : public AppFolder {
protected:
    Outcome Run(const std::string& script, const std::string& data) {
        const auto file = folder / (data + ".txt");
        std::ofstream(file) << script;
        // Offline, so no interstitial comes between the success panel and the list.
        return RunApp("--headless --offline --size 960x540 --seed 7 --data-dir " +
                          (folder / data).string() + " --script " + file.string(),
                      240);
    }
};

TEST_F(PuzzlePlay, ScriptedChildCompletesAPictureOfEachModeAndTheProgressNamesThem) {
    const auto firstLog = folder / "first.log";
    Outcome first = Run(ScriptUpToHouse() + "dump-log " + firstLog.string() + "\n", "first");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::vector<std::string> hidden = HiddenPieces(ReadAll(firstLog));
    ASSERT_EQ(hidden.size(), 3u) << ReadAll(firstLog);

    const auto prefs = folder / "prefs.txt";
    Outcome run =
        Run(ScriptUpToHouse() + Complete("House", hidden) + "dump-prefs " + prefs.string() + "\n",
            "full");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string stored = ReadAll(prefs);
    EXPECT_NE(
        stored.find(R"("sbsItems":["owl","sun"],"hsItems":["house"],"specialItems":["park"])"),
        std::string::npos)
        << stored;
}

}  // namespace
}  // namespace ShapePuzzle
