// The whole screen flow through the real executable: a scripted child walks home, the mode
// screens, the topic menu, the picture list and a picture's play screen and back again, and dump-tree shows after every
// step which screen is up and what its header says.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/app_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;

// One dump-tree line.
struct Node {
    bool active = false;
    std::string rect;  // "x,y,w,h", empty for objects outside canvases
    std::string text;
};
using Tree = std::map<std::string, Node>;

Tree ParseTree(const std::string& dump) {
    Tree tree;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t')) fields.push_back(field);
        if (fields.size() < 2) continue;
        Node node{fields[1] == "1", fields.size() > 2 ? fields[2] : "",
                  fields.size() > 3 ? fields[3] : ""};
        tree[fields[0]] = node;
    }
    return tree;
}

// The screens shown directly under the canvas (the shared background aside).
std::vector<std::string> ShownScreens(const Tree& tree) {
    std::vector<std::string> shown;
    for (const auto& [path, node] : tree) {
        const std::string prefix = "Canvas/";
        if (path.rfind(prefix, 0) != 0 || !node.active) continue;
        const std::string rest = path.substr(prefix.size());
        if (rest.find('/') == std::string::npos && rest != "backgroundImg") shown.push_back(rest);
    }
    return shown;
}

struct Step {
    const char* command;  // the script line
    const char* screen;   // the one screen shown afterwards
    const char* title;    // its header title
};

const Step kWalk[] = {
    // Start-up waits for the analytics check, answered on a worker thread: real time first.
    {"wait-real 0.5\nwait 1", "homePanel", ""},
    {"tap Canvas/homePanel/safeArea/playBtn", "mode", "Play"},
    {"tap Canvas/mode/safeArea/leftMode", "inBasicMode", "Basic"},
    {"tap Canvas/inBasicMode/safeArea/rightMode", "topicMenu", "Shape by Shape"},
    {"tap Canvas/topicMenu/safeArea/topics/content/topic1", "inModeContent", "Sky"},
    {"tap Canvas/inModeContent/safeArea/room/scrollView/viewport/content/item1", "InGameContent1",
     "Sun"},
    {"tap Canvas/InGameContent1/safeArea/backgroundUI/backBtn", "inModeContent", "Sky"},
    {"tap Canvas/inModeContent/safeArea/backgroundUI/backBtn", "topicMenu", "Shape by Shape"},
    {"tap Canvas/topicMenu/safeArea/backgroundUI/backBtn", "inBasicMode", "Basic"},
    {"tap Canvas/inBasicMode/safeArea/leftMode", "topicMenu", "Hidden Shape"},
    {"tap Canvas/topicMenu/safeArea/topics/content/topic0", "inModeContent", "Home"},
    {"back", "topicMenu", "Hidden Shape"},
    {"back", "inBasicMode", "Basic"},
    {"back", "mode", "Play"},
    {"tap Canvas/mode/safeArea/rightMode", "topicMenu", "Special Mode"},
    {"tap Canvas/topicMenu/safeArea/topics/content/topic1", "inModeContent", "Indoors"},
    {"back", "topicMenu", "Special Mode"},
    {"back", "mode", "Play"},
    {"back", "homePanel", ""},
};

TEST_F(AppFolder, AChildWalksEveryMenuScreenAndBackWithTheHeaderOnEach) {
    std::string script;
    int index = 0;
    for (const Step& step : kWalk) {
        script += std::string(step.command) + "\nwait 0.1\n";
        script +=
            "dump-tree " + (folder / ("tree" + std::to_string(index++) + ".txt")).string() + "\n";
    }
    script += "quit\n";
    const auto scriptFile = folder / "walk.txt";
    std::ofstream(scriptFile) << script;
    const Outcome outcome = RunApp(
        "--headless --data-dir " + (folder / "data").string() + " --script " + scriptFile.string(),
        90);
    ASSERT_EQ(outcome.status, 0) << outcome.output;

    index = 0;
    for (const Step& step : kWalk) {
        SCOPED_TRACE(std::to_string(index) + ": " + step.command);
        const Tree tree = ParseTree(ReadAll(folder / ("tree" + std::to_string(index++) + ".txt")));
        EXPECT_EQ(ShownScreens(tree), std::vector<std::string>{step.screen});
        const std::string header = "Canvas/" + std::string(step.screen) + "/safeArea/backgroundUI";
        ASSERT_TRUE(tree.count(header)) << header;
        EXPECT_TRUE(tree.at(header).active);
        EXPECT_EQ(tree.at(header + "/title").text, step.title);
        // The header spans the top of a 1920x1080 screen.
        EXPECT_EQ(tree.at(header).rect, "0,910,1920,170");
        EXPECT_EQ(tree.at(header + "/shopBtn").active, false);
    }
}

TEST_F(AppFolder, DumpTreeListsEveryObjectWithItsScreenRectangle) {
    const auto scriptFile = folder / "dump.txt";
    std::ofstream(scriptFile) << "wait-real 0.5\nwait 1\ndump-tree "
                              << (folder / "tree.txt").string() << "\n";
    const Outcome outcome = RunApp("--headless --size 1280x720 --data-dir " +
                                   (folder / "data").string() + " --script " + scriptFile.string());
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    const Tree tree = ParseTree(ReadAll(folder / "tree.txt"));
    // The 1400x200 title at 2/3 scale, its centre 200 reference pixels above the middle.
    const Node& title = tree.at("Canvas/homePanel/safeArea/gameTitle");
    EXPECT_TRUE(title.active);
    EXPECT_EQ(title.text, "Shape Puzzle");
    EXPECT_EQ(title.rect, "173,427,933,133");
    EXPECT_FALSE(tree.at("Canvas/mode").active);
    EXPECT_FALSE(tree.at("Templates").active);
    EXPECT_TRUE(tree.at("GUIManager").rect.empty()) << "not a UI object";
}

}  // namespace
}  // namespace ShapePuzzle
