// Kills the whole game with SIGKILL at seeded random moments while a script plays it: the menus,
// the drags of a picture's pieces, its completion, the success panel. Each round starts the game
// again on the same data folder and plays the next Shape by Shape picture (the pieces a killed
// round placed are kept by the game, so the script leaves them out). Once the success panel
// has been shown for a frame, the script writes a marker file (a dump-prefs), so a marker is proof
// that the child saw the panel. After every kill: the store passes SQLite's integrity check, the
// progress record parses, it holds every picture whose panel was ever shown and every picture it
// held before, no record was moved aside as damaged, and no run was kept from saving by the lock
// the killed one left behind.
// SP_PLAY_KILL_TEST_KILLS sets the number of kills (default 30, kept small for CI; 1000 for a
// long run by hand), SP_PLAY_KILL_TEST_SEED the seed (default 1).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/json_record.h"
#include "game/manager/item_storage.h"
#include "tests/e2e/app_process.h"
#include "tests/e2e/flow_run.h"
#include "tests/e2e/store_file.h"

namespace ShapePuzzle::Test {
namespace {

int EnvNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

struct Picture {
    int topic = 0;  // index in the topic menu
    int item = 0;   // index in the topic's picture list
    std::string board;
    std::string sprite;  // the name the progress record stores
    std::vector<std::string> pieces;
};

// The Shape by Shape pictures of the compiled catalogue, in menu order.
std::vector<Picture> ShapeByShapePictures() {
    const char* dir = std::getenv("SP_TEST_BINARY_DIR");
    std::ifstream in(std::filesystem::path(dir ? dir : ".") / "content" / "catalogue.json");
    const nlohmann::json catalogue = nlohmann::json::parse(in, nullptr, false);
    std::vector<Picture> pictures;
    if (!catalogue.is_object()) return pictures;
    int topic = 0;
    for (const auto& entry : catalogue["sbs"]) {
        int item = 0;
        for (const auto& picture : entry["pictures"]) {
            Picture p{topic, item++, picture["name"], picture["sprite"], {}};
            for (const auto& piece : picture["children"]) p.pieces.push_back(piece["name"]);
            pictures.push_back(std::move(p));
        }
        ++topic;
    }
    return pictures;
}

// Home to the picture, the pieces not placed yet onto their places, and the marker once the
// panel is up.
std::string PlayScript(const Picture& picture, const std::vector<std::string>& pieces,
                       const std::filesystem::path& marker) {
    using namespace Paths;
    std::string script = "wait-until Canvas/homePanel 60\nwait 0.5\n";
    for (const std::string& tap : {std::string("Canvas/homePanel/safeArea/playBtn"),
                                   std::string("Canvas/mode/safeArea/leftMode"),
                                   std::string("Canvas/inBasicMode/safeArea/rightMode"),
                                   kTopic + std::to_string(picture.topic)}) {
        script += "tap " + tap + "\nwait 0.5\n";
    }
    script += "tap " + kList + std::to_string(picture.item) + "\nwait 1\n";
    for (const std::string& piece : pieces) {
        script += "drag " + kTray + piece + " " + kPlay + "/frame/" + picture.board + "/" + piece +
                  "\nwait 0.6\n";
    }
    script += "wait-until " + kSuccess + "backBtn 30\nwait 0.1\n";
    script += "dump-prefs " + marker.string() + "\nwait 0.5\nquit\n";
    return script;
}

struct Store {
    std::string integrity;
    bool hasProgress = false;
    bool progressParses = false;
    std::set<std::string> pictures;
    std::string halfDone;  // the kept pieces of unfinished pictures, as stored
};

// A picture killed before it was finished opens again with the pieces it had placed: only the
// others are still in the tray.
std::vector<std::string> PiecesLeft(const Picture& picture, const std::string& halfDone) {
    const nlohmann::json kept = nlohmann::json::parse(halfDone, nullptr, false);
    const std::string entry = "100/" + picture.sprite;
    std::set<int> placed;
    if (kept.is_object() && kept.contains(entry) && kept[entry].is_object()) {
        for (const auto& id : kept[entry].value("placed", nlohmann::json::array())) {
            if (id.is_number_integer()) placed.insert(id.get<int>());
        }
    }
    std::vector<std::string> left;
    for (std::size_t i = 0; i < picture.pieces.size(); ++i) {
        if (placed.count(static_cast<int>(i)) == 0) left.push_back(picture.pieces[i]);
    }
    return left;
}

Store ReadStore(const std::filesystem::path& file) {
    Store store;
    if (!std::filesystem::exists(file)) return store;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        store.integrity = "cannot open";
        sqlite3_close(db);
        return store;
    }
    store.integrity = Testing::Integrity(db);
    const std::string progressText = Testing::StoredValue(db, "STORAGE PICTURE");
    store.halfDone = Testing::StoredValue(db, "half_done_pictures");
    sqlite3_close(db);
    if (progressText.empty()) return store;
    ItemStorage progress;
    store.hasProgress = true;
    store.progressParses = static_cast<bool>(Engine::FromJson(progressText, progress));
    store.pictures.insert(progress.SbsItems().begin(), progress.SbsItems().end());
    return store;
}

// How long a round takes to show its success panel, by the number of pieces it drags (a picture
// opened again after a kill has fewer left), from the rounds that played to their end. A count
// not timed yet takes the time of the nearest larger one; with none, the round is not killed but
// timed.
class RoundTimes {
public:
    void Add(std::size_t pieces, std::chrono::milliseconds time) { m_times[pieces] = time; }
    std::optional<std::chrono::milliseconds> For(std::size_t pieces) const {
        const auto it = m_times.lower_bound(pieces);
        if (it == m_times.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::size_t, std::chrono::milliseconds> m_times;
};

TEST_F(AppFolder, KilledDuringPlayTheGameKeepsEveryPictureWhosePanelWasShown) {
    const int kills = EnvNumber("SP_PLAY_KILL_TEST_KILLS", 30);
    std::mt19937 random(static_cast<std::uint32_t>(EnvNumber("SP_PLAY_KILL_TEST_SEED", 1)));
    const std::vector<Picture> pictures = ShapeByShapePictures();
    ASSERT_FALSE(pictures.empty()) << "no Shape by Shape pictures in the built catalogue";
    const auto data = folder / "data";
    // Every round that ends before its kill times the later ones (the machine's load changes
    // while the test runs). A third of the kills fall anywhere before the success panel
    // (start-up, the first save, the menus, the drags), the rest around it: the last drags, the
    // completion and its save, the panel shown.
    std::uniform_real_distribution<double> anywhere(0.02, 1.1), late(0.75, 1.1);
    std::bernoulli_distribution early(1.0 / 3);
    RoundTimes roundTimes;

    std::set<std::string> shown;   // pictures whose success panel was shown, in any round
    std::set<std::string> stored;  // what the store held after the last round
    std::string halfDone;          // the unfinished pictures it kept
    int killed = 0, rounds = 0, panels = 0;
    while (killed < kills && rounds <= 4 * kills) {
        const Picture& picture = pictures[static_cast<std::size_t>(rounds) % pictures.size()];
        const std::vector<std::string> pieces = PiecesLeft(picture, halfDone);
        const auto roundTime = roundTimes.For(pieces.size());
        const double at = early(random) ? anywhere(random) : late(random);
        const int waitMs =
            roundTime ? static_cast<int>(at * static_cast<double>(roundTime->count())) : 0;
        ++rounds;
        SCOPED_TRACE("round " + std::to_string(rounds) + ": " + picture.sprite + ", kill after " +
                     std::to_string(waitMs) + " ms");
        const auto marker = folder / ("shown-" + std::to_string(rounds) + ".txt");
        const auto script = folder / "play.txt";
        std::ofstream(script) << PlayScript(picture, pieces, marker);
        const auto err = folder / "stderr.txt";
        Testing::AppProcess app(
            {"--headless", "--size", "480x270", "--seed", std::to_string(rounds), "--data-dir",
             data.string(), "--script", script.string()},
            err, {"SP_ADS_HEADLESS_AUTO=complete"});
        const auto started = std::chrono::steady_clock::now();
        if (roundTime) {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            app.Signal(SIGKILL);
        }
        // Polled, so a round that is not killed times the moment its marker appears.
        int status = -1;
        std::optional<std::chrono::milliseconds> panelAt;
        while (status == -1 &&
               std::chrono::steady_clock::now() - started < std::chrono::minutes(1)) {
            status = app.Wait(std::chrono::milliseconds(5));
            if (!panelAt && std::filesystem::exists(marker)) {
                panelAt = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - started);
            }
        }
        ASSERT_NE(status, -1) << "the game did not end after SIGKILL";
        if (WIFSIGNALED(status)) {
            ++killed;
        } else {
            ASSERT_EQ(WEXITSTATUS(status), 0) << app.Stderr();
            ASSERT_TRUE(std::filesystem::exists(marker))
                << "a whole round shows no success panel: " << app.Stderr();
            roundTimes.Add(pieces.size(), std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - started));
        }
        EXPECT_EQ(app.Stderr().find("runs without saving"), std::string::npos)
            << "a stale lock kept the game from saving: " << app.Stderr();
        if (std::filesystem::exists(marker)) {
            shown.insert(picture.sprite);
            ++panels;
        }

        const Store store = ReadStore(data / "prefs.sqlite");
        EXPECT_TRUE(store.integrity.empty() || store.integrity == "ok") << store.integrity;
        EXPECT_TRUE(!store.hasProgress || store.progressParses);
        for (const std::string& name : shown) {
            EXPECT_EQ(store.pictures.count(name), 1u) << name << "'s success panel was shown";
        }
        for (const std::string& name : stored) {
            EXPECT_EQ(store.pictures.count(name), 1u) << name << " was stored before this round";
        }
        EXPECT_FALSE(std::filesystem::exists(data / "damaged"));
        EXPECT_FALSE(std::filesystem::exists(data / "shape-puzzle.read-only.log"));
        stored = store.pictures;
        halfDone = store.halfDone;
        if (HasFailure()) break;
    }
    EXPECT_EQ(killed, kills) << "only " << killed << " of " << rounds << " rounds were killed";
    std::printf(
        "play kill test: %d kills in %d rounds, %d success panels shown, %zu pictures "
        "stored\n",
        killed, rounds, panels, stored.size());
}

}  // namespace
}  // namespace ShapePuzzle::Test
