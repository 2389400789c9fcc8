#pragma once
// Whole flows through the real executable: a script put together from steps, run on a fresh
// install (or the install of an earlier run), then read back: the dump-tree files, the stored
// records (dump-prefs, parsed as the game parses them) and the log.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/json_record.h"
#include "game/manager/item_storage.h"
#include "game/manager/setting_storage.h"
#include "tests/e2e/app_run.h"

namespace ShapePuzzle::Test {

/// One dump-tree line.
struct TreeNode {
    bool active = false;
    std::string rect;  // "x,y,w,h", empty for objects outside canvases
    std::string text;
};
using Tree = std::map<std::string, TreeNode>;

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
        tree[fields[0]] = TreeNode{fields[1] == "1", fields.size() > 2 ? fields[2] : "",
                                   fields.size() > 3 ? fields[3] : ""};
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
    std::map<std::string, std::string> all;  // every key of dump-prefs
};

inline StoredRecords ParsePrefs(const std::string& dump) {
    StoredRecords records;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        records.all[line.substr(0, tab)] = line.substr(tab + 1);
    }
    if (const auto found = records.all.find("STORAGE PICTURE"); found != records.all.end()) {
        records.pictureParses = static_cast<bool>(Engine::FromJson(found->second, records.picture));
    }
    if (const auto found = records.all.find("STORAGE SETTING"); found != records.all.end()) {
        records.settingParses = static_cast<bool>(Engine::FromJson(found->second, records.setting));
    }
    return records;
}

/// A scripted run: steps added one by one, each may dump the tree into a numbered file.
class Flow {
public:
    Flow(std::filesystem::path folder, std::string name)
        : m_folder(std::move(folder)), m_name(std::move(name)) {
        // Start-up waits for the analytics check, answered on a worker thread.
        m_script = "wait-until Canvas/homePanel\nwait 0.5\n";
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
    /// Dumps the tree now; Tree(index) reads it after the run.
    int DumpTree() {
        const int index = m_trees++;
        Do("dump-tree " + TreePath(index).string());
        return index;
    }
    /// Runs the script (ending with the stored records and the log dumped, and a quit) on the
    /// data folder `data` (kept, so a later flow can run on the same install).
    Outcome Run(const std::string& data, const std::string& args = "--size 960x540 --seed 7",
                const std::string& env = "") {
        const auto script = m_folder / (m_name + ".txt");
        std::ofstream(script) << m_script << "dump-prefs " << PrefsPath().string() << "\n"
                              << "dump-log " << LogPath().string() << "\nquit\n";
        return RunApp("--headless " + args + " --data-dir " + (m_folder / data).string() +
                          " --script " + script.string(),
                      240, env);
    }
    Tree TreeAt(int index) const { return ParseTree(ReadAll(TreePath(index))); }
    StoredRecords Records() const { return ParsePrefs(ReadAll(PrefsPath())); }
    std::string Log() const { return ReadAll(LogPath()); }

private:
    std::filesystem::path TreePath(int index) const {
        return m_folder / (m_name + "-tree" + std::to_string(index) + ".txt");
    }
    std::filesystem::path PrefsPath() const { return m_folder / (m_name + "-prefs.txt"); }
    std::filesystem::path LogPath() const { return m_folder / (m_name + "-log.txt"); }

    std::filesystem::path m_folder;
    std::string m_name;
    std::string m_script;
    int m_trees = 0;
};

}  // namespace ShapePuzzle::Test
