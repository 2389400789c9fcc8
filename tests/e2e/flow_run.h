#pragma once
// Whole flows through the real executable: a script put together from steps, run on a fresh
// install (or the install of an earlier run), then read back: the dump-tree files, the sounds
// (dump-audio), the stored records (dump-prefs during the run and the store itself after the
// game quit, parsed as the game parses them) and the log.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/data_folder.h"
#include "engine/io/json_record.h"
#include "engine/io/player_prefs.h"
#include "game/manager/item_storage.h"
#include "game/manager/setting_storage.h"
#include "tests/e2e/app_run.h"

namespace ShapePuzzle::Test {

/// One dump-tree line.
struct TreeNode {
    bool active = false;
    std::string rect;    // "x,y,w,h", empty for objects outside canvases
    std::string text;    // a Text's text
    std::string sprite;  // an Image's sprite name
    std::string colour;  // an Image's colour, "r,g,b,a" in 0..255
};
using Tree = std::map<std::string, TreeNode>;

/// Whether the tree has the object at `path`, shown.
inline bool Shown(const Tree& tree, const std::string& path) {
    const auto found = tree.find(path);
    return found != tree.end() && found->second.active;
}

inline Tree ParseTree(const std::string& dump) {
    Tree tree;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t')) fields.push_back(field);
        if (fields.size() < 2) continue;
        fields.resize(6);
        tree[fields[0]] = TreeNode{fields[1] == "1", fields[2], fields[3], fields[4], fields[5]};
    }
    return tree;
}

/// The screens and panels shown directly under the canvas, in path order (the shared background
/// and a completed board lifted under the canvas aside).
inline std::vector<std::string> ShownUnderCanvas(const Tree& tree) {
    std::vector<std::string> shown;
    const std::string prefix = "Canvas/";
    for (const auto& [path, node] : tree) {
        if (path.rfind(prefix, 0) != 0 || !node.active) continue;
        const std::string rest = path.substr(prefix.size());
        if (rest.find('/') != std::string::npos || rest == "backgroundImg") continue;
        const bool board = std::isupper(static_cast<unsigned char>(rest[0])) &&
                           rest != "InGameContent1" && !rest.ends_with("Panel");
        if (!board) shown.push_back(rest);
    }
    return shown;
}

/// The two stored records as the game reads them, and what else is stored.
struct StoredRecords {
    bool pictureParses = false;
    bool settingParses = false;
    ItemStorage picture;
    SettingStorage setting;
    std::map<std::string, std::string> all;  // every stored key, integers in decimal
};

inline StoredRecords ParseRecords(std::map<std::string, std::string> all) {
    StoredRecords records;
    records.all = std::move(all);
    if (const auto found = records.all.find("STORAGE PICTURE"); found != records.all.end()) {
        records.pictureParses = static_cast<bool>(Engine::FromJson(found->second, records.picture));
    }
    if (const auto found = records.all.find("STORAGE SETTING"); found != records.all.end()) {
        records.settingParses = static_cast<bool>(Engine::FromJson(found->second, records.setting));
    }
    return records;
}

/// The records of a dump-prefs file.
inline StoredRecords ParsePrefs(const std::string& dump) {
    std::map<std::string, std::string> all;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) all[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return ParseRecords(std::move(all));
}

/// The records in the preferences store of a data folder, read through the engine's own store
/// once the game has quit (what the next start reads).
inline StoredRecords StoredIn(const std::filesystem::path& dataFolder) {
    Engine::DataFolder::SetOverride(dataFolder);
    std::map<std::string, std::string> all;
    for (const Engine::PrefEntry& entry : Engine::PlayerPrefs::Entries()) {
        all[entry.key] = entry.value;
    }
    Engine::PlayerPrefs::Discard();
    Engine::DataFolder::ClearOverride();
    return ParseRecords(std::move(all));
}

/// The picture lists and frame flags of a progress record, for exact comparisons.
struct Progress {
    std::vector<std::string> sbs, hs, special;
    std::vector<bool> frames;
    bool operator==(const Progress&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Progress& p) {
        return out << "sbs " << ::testing::PrintToString(p.sbs) << " hs "
                   << ::testing::PrintToString(p.hs) << " special "
                   << ::testing::PrintToString(p.special) << " frames "
                   << ::testing::PrintToString(p.frames);
    }
};

/// The frame flags of a progress record: the first frame alone (a fresh install), then with the
/// first missions' frames granted.
inline const std::vector<bool> kFirstFrames = {true, false, false, false, false, false, false};
inline const std::vector<bool> kTwoFrames = {true, true, false, false, false, false, false};
inline const std::vector<bool> kThreeFrames = {true, true, true, false, false, false, false};

inline Progress ProgressOf(ItemStorage record) {
    return {record.SbsItems(), record.HsItems(), record.SpecialItems(), record.Frames()};
}

/// One clip of a dump-audio file.
struct Sounding {
    int starts = 0;   // times it began to sound
    int audible = 0;  // voices sounding at the dump
};
using Soundings = std::map<std::string, Sounding>;

inline Soundings ParseAudio(const std::string& dump) {
    Soundings soundings;
    std::istringstream lines(dump);
    std::string clip;
    Sounding sounding;
    while (std::getline(lines, clip, '\t') && lines >> sounding.starts >> sounding.audible) {
        soundings[clip] = sounding;
        lines.ignore(1, '\n');
    }
    return soundings;
}

/// The paths of the screens a flow goes through.
namespace Paths {
inline const std::string kPlay = "Canvas/InGameContent1/safeArea";
inline const std::string kTray = kPlay + "/scrollView/viewport/puzzleScrollZonePb/";
inline const std::string kTopic = "Canvas/topicMenu/safeArea/topics/content/topic";
inline const std::string kList =
    "Canvas/inModeContent/safeArea/room/scrollView/viewport/content/item";
inline const std::string kSuccess = "Canvas/SuccesPanel/mainPage/";
inline std::string Header(const std::string& screen) {
    return "Canvas/" + screen + "/safeArea/backgroundUI/";
}
}  // namespace Paths

/// A scripted run: steps added one by one, each may dump the tree or the sounds into a numbered
/// file.
class Flow {
public:
    Flow(std::filesystem::path folder, std::string name)
        : m_folder(std::move(folder)), m_name(std::move(name)) {
        // Start-up waits for the analytics check, answered on a worker thread.
        m_script = "wait-until Canvas/homePanel 60\nwait 0.5\n";
    }
    /// Adds script lines.
    Flow& Do(const std::string& lines) {
        m_script += lines;
        if (!lines.empty() && lines.back() != '\n') m_script += "\n";
        return *this;
    }
    /// Taps an object and lets the screen settle.
    Flow& Tap(const std::string& path, double wait = 0.5) {
        return Do("tap " + path + "\nwait " + std::to_string(wait));
    }
    /// Taps an object, then waits for another to be shown: for what comes after an ad, whose
    /// events reach the game from the ad network's worker thread.
    Flow& TapThen(const std::string& path, const std::string& shown) {
        return Do("tap " + path).WaitFor(shown);
    }
    /// The success panel's next: the next picture's play screen (or the list) after the
    /// interstitial, if one is shown.
    Flow& Next(const std::string& shown = "Canvas/InGameContent1") {
        return TapThen(Paths::kSuccess + "nextBtn", shown);
    }
    /// The success panel's back: the list after the interstitial, if one is shown.
    Flow& BackToList() { return TapThen(Paths::kSuccess + "backBtn", "Canvas/inModeContent"); }
    /// Taps the header's back button of each screen in turn.
    Flow& BackThrough(const std::vector<std::string>& screens) {
        for (const std::string& screen : screens) Tap(Paths::Header(screen) + "backBtn");
        return *this;
    }
    /// Waits (on the machine's clock, up to a minute) until an object is shown.
    Flow& WaitFor(const std::string& path) { return Do("wait-until " + path + " 60\nwait 0.2"); }
    /// Drags each piece from the tray onto its place on the board, then waits for the success
    /// panel.
    Flow& Complete(const std::string& board, const std::vector<std::string>& pieces) {
        for (const std::string& piece : pieces) {
            // A drop is resolved within 0.45 s; a drag started before that does not move.
            Do("drag " + Paths::kTray + piece + " " + Paths::kPlay + "/frame/" + board + "/" +
               piece + "\nwait 0.6");
        }
        return WaitFor(Paths::kSuccess + "backBtn");
    }
    /// Places each piece with two taps, the piece in the tray and then the board's middle (the
    /// piece flies to its place unless the tap is already near it), then waits for the success
    /// panel.
    Flow& TapComplete(const std::string& board, const std::vector<std::string>& pieces) {
        for (const std::string& piece : pieces) {
            Do("tap " + Paths::kTray + piece + "\nwait 0.2\ntap " + Paths::kPlay + "/frame/" +
               board + "\nwait 0.6");
        }
        return WaitFor(Paths::kSuccess + "backBtn");
    }
    /// Dumps the tree now; TreeAt(index) reads it after the run.
    int DumpTree() {
        const int index = m_trees++;
        Do("dump-tree " + TreePath(index).string());
        return index;
    }
    /// Dumps the sounds now; AudioAt(index) reads them after the run.
    int DumpAudio() {
        const int index = m_audio++;
        Do("dump-audio " + AudioPath(index).string());
        return index;
    }
    /// Dumps the stored records now; PrefsAt(index) reads them after the run.
    int DumpPrefs() {
        const int index = m_prefs++;
        Do("dump-prefs " + PrefsPath(index).string());
        return index;
    }
    /// Runs the script (ending with the stored records and the log dumped, and a quit) on the
    /// data folder `data` (kept, so a later flow can run on the same install).
    Outcome Run(const std::string& data, const std::string& env = "",
                const std::string& args = "--size 480x270 --seed 7") {
        const auto script = m_folder / (m_name + ".txt");
        std::ofstream(script) << m_script << "dump-prefs " << PrefsPath(-1).string() << "\n"
                              << "dump-log " << LogPath().string() << "\nquit\n";
        return RunApp("--headless " + args + " --data-dir " + (m_folder / data).string() +
                          " --script " + script.string(),
                      240, env);
    }
    Tree TreeAt(int index) const { return ParseTree(ReadAll(TreePath(index))); }
    Soundings AudioAt(int index) const { return ParseAudio(ReadAll(AudioPath(index))); }
    /// The records dumped at the end of the script, before the quit.
    StoredRecords Records() const { return PrefsAt(-1); }
    StoredRecords PrefsAt(int index) const { return ParsePrefs(ReadAll(PrefsPath(index))); }
    std::string Log() const { return ReadAll(LogPath()); }

private:
    std::filesystem::path TreePath(int index) const {
        return m_folder / (m_name + "-tree" + std::to_string(index) + ".txt");
    }
    std::filesystem::path AudioPath(int index) const {
        return m_folder / (m_name + "-audio" + std::to_string(index) + ".txt");
    }
    // -1: the dump at the end of the script.
    std::filesystem::path PrefsPath(int index) const {
        return m_folder / (m_name + "-prefs" + (index < 0 ? "" : std::to_string(index)) + ".txt");
    }
    std::filesystem::path LogPath() const { return m_folder / (m_name + "-log.txt"); }

    std::filesystem::path m_folder;
    std::string m_name;
    std::string m_script;
    int m_trees = 0;
    int m_audio = 0;
    int m_prefs = 0;
};

}  // namespace ShapePuzzle::Test
