// The whole screen flow through the real executable: a scripted child walks home, the mode
// screens, the topic menu, the picture list and a picture's play screen and back again, and
// dump-tree shows after every step which screen is up and what its header says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/flow_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;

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
    // Start-up waits for the analytics check, answered on a worker thread that a loaded machine
    // may run only after many headless frames: wait on the machine's clock for the home screen.
    {"wait-until Canvas/homePanel 60\nwait 1.5", "homePanel", ""},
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
    std::ofstream(scriptFile) << "wait-until Canvas/homePanel 60\nwait 1.5\ndump-tree "
                              << (folder / "tree.txt").string() << "\n";
    const Outcome outcome = RunApp("--headless --size 1280x720 --data-dir " +
                                   (folder / "data").string() + " --script " + scriptFile.string());
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    const Tree tree = ParseTree(ReadAll(folder / "tree.txt"));
    // The 1400x200 title at 2/3 scale, its centre 200 reference pixels above the middle.
    const TreeNode& title = tree.at("Canvas/homePanel/safeArea/gameTitle");
    EXPECT_TRUE(title.active);
    EXPECT_EQ(title.text, "Shape Puzzle");
    EXPECT_EQ(title.rect, "173,427,933,133");
    // An image adds its sprite and colour after the (empty) text.
    const TreeNode& play = tree.at("Canvas/homePanel/safeArea/playBtn");
    EXPECT_EQ(play.sprite, "play_button");
    EXPECT_EQ(play.colour, "255,255,255,255");
    EXPECT_FALSE(tree.at("Canvas/mode").active);
    EXPECT_FALSE(tree.at("Templates").active);
    EXPECT_TRUE(tree.at("GUIManager").rect.empty()) << "not a UI object";
}

}  // namespace
}  // namespace ShapePuzzle

namespace ShapePuzzle {
namespace {
using namespace Test;

// A display: its size and the safe-area insets (left, top, right, bottom) in pixels.
struct Display {
    int width, height;
    int left, top, right, bottom;
    const char* name;
};

class ScreenFit : public AppFolder, public ::testing::WithParamInterface<Display> {};

struct Box {
    double x, y, w, h;
};

Box BoxOf(const std::string& rect) {
    Box box{};
    std::sscanf(rect.c_str(), "%lf,%lf,%lf,%lf", &box.x, &box.y, &box.w, &box.h);
    return box;
}

bool Overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w - 1 && b.x < a.x + a.w - 1 && a.y < b.y + b.h - 1 && b.y < a.y + a.h - 1;
}

bool IsTapTarget(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "Btn") == 0) {
        return path.find("/item") == std::string::npos;  // an entry's lock is the entry's size
    }
    const bool topicButton = name.size() > 5 && name.rfind("topic", 0) == 0 &&
                             std::isdigit(static_cast<unsigned char>(name[5]));
    return name == "leftMode" || name == "rightMode" || topicButton;
}

// Every tap target on every menu screen (the pulsing play button at whatever size it has then)
// lies inside the safe area, is at least 120 reference pixels on its short side, and covers
// neither another target nor the header bar, at 16:9, 4:3 and 20:9, with and without a notch.
TEST_P(ScreenFit, EveryButtonIsWholeInsideTheSafeAreaAndLargeEnough) {
    const Display d = GetParam();
    const char* steps[] = {
        "wait-until Canvas/homePanel 60\nwait 1.5", "tap Canvas/homePanel/safeArea/playBtn",
        "tap Canvas/mode/safeArea/leftMode", "tap Canvas/inBasicMode/safeArea/rightMode",
        "tap Canvas/topicMenu/safeArea/topics/content/topic0"};
    std::string script;
    int index = 0;
    for (const char* step : steps) {
        script += std::string(step) + "\nwait 0.2\ndump-tree " +
                  (folder / ("fit" + std::to_string(index++) + ".txt")).string() + "\n";
    }
    script += "quit\n";
    std::ofstream(folder / "fit.txt") << script;
    const std::string size = std::to_string(d.width) + "x" + std::to_string(d.height);
    const std::string insets = std::to_string(d.left) + "," + std::to_string(d.top) + "," +
                               std::to_string(d.right) + "," + std::to_string(d.bottom);
    const Outcome outcome =
        RunApp("--headless --size " + size + " --safe-area " + insets + " --data-dir " +
                   (folder / "data").string() + " --script " + (folder / "fit.txt").string(),
               90);
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // The canvas keeps the whole 1920x1080 reference in view.
    const double scale = std::min(d.width / 1920.0, d.height / 1080.0);
    const Box safe{static_cast<double>(d.left), static_cast<double>(d.bottom),
                   static_cast<double>(d.width - d.left - d.right),
                   static_cast<double>(d.height - d.top - d.bottom)};
    int targets = 0;
    for (int i = 0; i < index; ++i) {
        const Tree tree = ParseTree(ReadAll(folder / ("fit" + std::to_string(i) + ".txt")));
        std::vector<std::pair<std::string, Box>> shown, headers;
        for (const auto& [path, node] : tree) {
            if (!node.active || node.rect.empty()) continue;
            if (path.size() > 13 && path.ends_with("/backgroundUI")) {
                headers.emplace_back(path, BoxOf(node.rect));
            }
            if (IsTapTarget(path)) shown.emplace_back(path, BoxOf(node.rect));
        }
        for (std::size_t t = 0; t < shown.size(); ++t) {
            const auto& [path, box] = shown[t];
            SCOPED_TRACE(path);
            EXPECT_GE(box.x, safe.x - 1);
            EXPECT_GE(box.y, safe.y - 1);
            EXPECT_LE(box.x + box.w, safe.x + safe.w + 1);
            EXPECT_LE(box.y + box.h, safe.y + safe.h + 1);
            EXPECT_GE(std::min(box.w, box.h), 120 * scale - 1);
            for (std::size_t o = t + 1; o < shown.size(); ++o) {
                EXPECT_FALSE(Overlap(box, shown[o].second)) << "covers " << shown[o].first;
            }
            for (const auto& [header, bar] : headers) {
                if (path.rfind(header, 0) == 0) continue;  // its own header's buttons
                EXPECT_FALSE(Overlap(box, bar)) << "covers " << header;
            }
            ++targets;
        }
    }
    // Header buttons of four screens, both pairs of mode choices and the topics at least.
    EXPECT_GE(targets, 4 * 3 + 4 + 3);
}

INSTANTIATE_TEST_SUITE_P(Displays, ScreenFit,
                         ::testing::Values(Display{1920, 1080, 0, 0, 0, 0, "Wide16by9"},
                                           Display{1440, 1080, 0, 0, 0, 0, "Tablet4by3"},
                                           Display{2400, 1080, 0, 0, 0, 0, "Phone20by9"},
                                           Display{2400, 1080, 120, 0, 120, 60, "NotchedPhone"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ShapePuzzle
