// A picture left half done is kept: the game is killed (SIGKILL) while a child is in the middle
// of a picture, and the next start opens the picture with those pieces already in place; the
// child finishes it and the kept state is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/e2e/flow_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;
using namespace Test::Paths;
using Testing::AppProcess;
using Testing::WaitFor;

// Ends on the opened owl board, so drags can follow directly. It does not wait for the home screen
// to appear; the first script below puts its own wait-until in front.
const std::string kOpenOwl =
    "tap Canvas/homePanel/safeArea/playBtn\nwait 0.5\ntap Canvas/mode/safeArea/leftMode\n"
    "wait 0.5\ntap Canvas/inBasicMode/safeArea/rightMode\nwait 0.5\ntap " +
    kTopic + "0\nwait 0.5\ntap " + kList + "0\nwait 1\n";

// The tray piece and its place on the board share one name, so a single argument gives both ends
// of the drag.
std::string Drag(const std::string& piece) {
    return "drag " + kTray + piece + " " + kPlay + "/frame/Owl/" + piece + "\nwait 0.6\n";
}

// The stored value of a key, read beside the running game (the store's log lets readers in).
std::string StoredValue(const std::filesystem::path& data, const std::string& key) {
    sqlite3* db = nullptr;
    // Stays empty when the file, the table or the key is not there yet, so a caller can poll from
    // the moment the game starts.
    std::string value;
    const std::string file = (data / "prefs.sqlite").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &query, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(query) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(query, 0);
                // The text belongs to the statement and is gone after finalize, so it is copied
                // here. A NULL column gives a null pointer, which a std::string must not be
                // assigned.
                if (text) value = reinterpret_cast<const char*>(text);
            }
        }
        sqlite3_finalize(query);
    }
    // A handle needs closing even when the open failed, and its statement has to be finalized
    // first or the close is refused as busy.
    sqlite3_close(db);
    return value;
}

TEST_F(AppFolder, AHalfDonePictureSurvivesAKillAndIsForgottenOnceFinished) {
    const auto data = folder / "data";
    const auto first = folder / "first.txt";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the game starts. The closing wait-real keeps the game running until the kill.
    std::ofstream(first) << "wait-until Canvas/homePanel 60\nwait 0.5\n"
                         << kOpenOwl << Drag("branch") << Drag("body") << "wait-real 1e9\n";
    {
        AppProcess app({"--headless", "--offline", "--size", "480x270", "--seed", "7", "--data-dir",
                        data.string(), "--script", first.string()},
                       folder / "first.err");
        ASSERT_TRUE(WaitFor(
            [&] {
                // After the first drag alone the text differs, so the kill comes only once both
                // pieces are stored.
                return StoredValue(data, "half_done_pictures") ==
                       R"({"100/owl":{"placed":[0,1],"hidden":[]}})";
            },
            std::chrono::seconds(60)))
            << StoredValue(data, "half_done_pictures") << app.Stderr();
        // SIGKILL cannot be caught, so no save on quit can help: the next start has only what was
        // already written.
        app.Signal(SIGKILL);
        app.Wait();
    }

    Flow again(folder, "again");
    again.Do(kOpenOwl);
    const int reopened = again.DumpTree();
    // Only the three pieces not placed before the kill are dragged.
    again.Complete("Owl", {"left_wing", "right_wing", "face"});
    const Outcome run = again.Run("data", "", "--offline --size 480x270 --seed 7");
    ASSERT_EQ(run.status, 0) << run.output;
    const Tree tree = again.TreeAt(reopened);
    for (const std::string piece : {"branch", "body"}) {
        const auto place = tree.find(kPlay + "/frame/Owl/" + piece);
        ASSERT_NE(place, tree.end()) << piece;
        EXPECT_TRUE(place->second.active) << piece;
        EXPECT_EQ(place->second.sprite, "owl_" + piece);
        EXPECT_EQ(place->second.colour, "255,255,255,255");
        const auto inTray = tree.find(kTray + piece);
        // A placed piece may be missing from the tray or just inactive there; both count as gone.
        EXPECT_TRUE(inTray == tree.end() || !inTray->second.active) << piece;
    }
    EXPECT_NE(again.Log().find("InGameContent1: owl goes on with 2 pieces placed"),
              std::string::npos);
    const StoredRecords stored = again.Records();
    EXPECT_EQ(ProgressOf(stored.picture).sbs, (std::vector<std::string>{"owl"}));
    // The message is evaluated only when the check fails, so at() does not throw for the missing
    // key.
    EXPECT_EQ(stored.all.count("half_done_pictures"), 0u) << stored.all.at("half_done_pictures");
}

}  // namespace
}  // namespace ShapePuzzle
