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
#include "tests/e2e/store_integrity.h"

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

// Home to the picture, its pieces onto their places (but those a killed round left placed, which
// the game keeps), and the marker once the panel is up.
std::string PlayScript(const Picture& picture, const std::filesystem::path& marker,
                       const std::set<int>& placed) {
    using namespace Paths;
    std::string script = "wait-until Canvas/homePanel 60\nwait 0.5\n";
    for (const std::string& tap : {std::string("Canvas/homePanel/safeArea/playBtn"),
                                   std::string("Canvas/mode/safeArea/leftMode"),
                                   std::string("Canvas/inBasicMode/safeArea/rightMode"),
                                   kTopic + std::to_string(picture.topic)}) {
        script += "tap " + tap + "\nwait 0.5\n";
    }
    script += "tap " + kList + std::to_string(picture.item) + "\nwait 1\n";
    for (std::size_t id = 0; id < picture.pieces.size(); ++id) {
        if (placed.count(static_cast<int>(id))) continue;
        const std::string& piece = picture.pieces[id];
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
    std::map<std::string, std::set<int>> placed;  // Shape by Shape pictures left half done
};

// The value of a key, or empty.
std::string Value(sqlite3* db, const char* key) {
    std::string value;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &select, nullptr);
    if (select) sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
    if (select && sqlite3_step(select) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        value = text ? text : "";
    }
    sqlite3_finalize(select);
    return value;
}

std::map<std::string, std::set<int>> HalfDone(const std::string& text) {
    std::map<std::string, std::set<int>> placed;
    const nlohmann::json kept = nlohmann::json::parse(text, nullptr, false);
    if (!kept.is_object()) return placed;
    for (const auto& [key, entry] : kept.items()) {
        if (!key.starts_with("100/") || !entry.is_object()) continue;
        for (const auto& id : entry.value("placed", nlohmann::json::array())) {
            if (id.is_number_integer()) placed[key.substr(4)].insert(id.get<int>());
        }
    }
    return placed;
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
    const std::string progressText = Value(db, "STORAGE PICTURE");
    if (!progressText.empty()) {
        ItemStorage progress;
        store.hasProgress = true;
        store.progressParses = static_cast<bool>(Engine::FromJson(progressText, progress));
        store.pictures.insert(progress.SbsItems().begin(), progress.SbsItems().end());
    }
    store.placed = HalfDone(Value(db, "half_done_pictures"));
    sqlite3_close(db);
    return store;
}

TEST_F(AppFolder, KilledDuringPlayTheGameKeepsEveryPictureWhosePanelWasShown) {
    const int kills = EnvNumber("SP_PLAY_KILL_TEST_KILLS", 30);
    std::mt19937 random(static_cast<std::uint32_t>(EnvNumber("SP_PLAY_KILL_TEST_SEED", 1)));
    const std::vector<Picture> pictures = ShapeByShapePictures();
    ASSERT_FALSE(pictures.empty()) << "no Shape by Shape pictures in the built catalogue";
    const auto data = folder / "data";
    // The first round plays to its end and times it, and so does every round that ends before
    // its kill (the machine's load changes while the test runs). A third of the kills fall
    // anywhere in a round (start-up, the first save, the menus), the rest in its last part: the
    // drags, the completion and its save, the success panel.
    std::uniform_real_distribution<double> anywhere(0.02, 1.05), late(0.6, 1.05);
    std::bernoulli_distribution early(1.0 / 3);
    std::chrono::milliseconds roundTime{0};

    std::set<std::string> shown;   // pictures whose success panel was shown, in any round
    std::set<std::string> stored;  // what the store held after the last round
    std::map<std::string, std::set<int>> placed;  // pieces kept of pictures left half done
    int killed = 0, rounds = 0, panels = 0;
    while (killed < kills && rounds <= 4 * kills) {
        const Picture& picture = pictures[static_cast<std::size_t>(rounds) % pictures.size()];
        const bool timing = roundTime.count() == 0;
        const double at = early(random) ? anywhere(random) : late(random);
        const int waitMs = static_cast<int>(at * static_cast<double>(roundTime.count()));
        ++rounds;
        SCOPED_TRACE("round " + std::to_string(rounds) + ": " + picture.sprite + ", kill after " +
                     std::to_string(waitMs) + " ms");
        const auto marker = folder / ("shown-" + std::to_string(rounds) + ".txt");
        const auto script = folder / "play.txt";
        std::ofstream(script) << PlayScript(picture, marker, placed[picture.sprite]);
        const auto err = folder / "stderr.txt";
        Testing::AppProcess app(
            {"--headless", "--size", "480x270", "--seed", std::to_string(rounds), "--data-dir",
             data.string(), "--script", script.string()},
            err, {"SP_ADS_HEADLESS_AUTO=complete"});
        const auto started = std::chrono::steady_clock::now();
        if (!timing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            app.Signal(SIGKILL);
        }
        const int status = app.Wait(std::chrono::seconds(60));
        ASSERT_NE(status, -1) << "the game did not end after SIGKILL";
        if (WIFSIGNALED(status)) {
            ++killed;
        } else {
            ASSERT_EQ(WEXITSTATUS(status), 0) << app.Stderr();
            ASSERT_TRUE(std::filesystem::exists(marker))
                << "a whole round shows no success panel: " << app.Stderr();
            roundTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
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
        placed = store.placed;
        if (HasFailure()) break;
    }
    EXPECT_EQ(killed, kills) << "only " << killed << " of " << rounds << " rounds were killed";
    std::printf(
        "play kill test: %d kills in %d rounds (the last whole one %lld ms), %d success "
        "panels shown, %zu pictures stored\n",
        killed, rounds, static_cast<long long>(roundTime.count()), panels, stored.size());
}

}  // namespace
}  // namespace ShapePuzzle::Test
