// The whole screen flow through the real executable: a scripted child walks home, the mode
// screens, the topic menu, the picture list and a picture's play screen and back again, and
// dump-tree shows after every step which screen is up and what its header says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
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
    // The 1400x200 title at 2/3 scale, its centre 200 reference pixels above the middle of the
    // room the banner leaves (50 pixels high at 720).
    const TreeNode& title = tree.at("Canvas/homePanel/safeArea/gameTitle");
    EXPECT_TRUE(title.active);
    EXPECT_EQ(title.text, "Shape Puzzle");
    EXPECT_EQ(title.rect, "173,452,933,133");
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

bool Inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 &&
           inner.x + inner.w <= outer.x + outer.w + 1 && inner.y + inner.h <= outer.y + outer.h + 1;
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool NumberedName(const std::string& name, const std::string& stem) {
    return name.size() > stem.size() && name.rfind(stem, 0) == 0 &&
           std::isdigit(static_cast<unsigned char>(name[stem.size()]));
}

bool IsTapTarget(const std::string& path) {
    const std::string name = NameOf(path);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "Btn") == 0) {
        return path.find("/item") == std::string::npos;  // an entry's lock is the entry's size
    }
    return name == "leftMode" || name == "rightMode" || name == "claim" || name == "removeAds" ||
           name == "normalPack" || name == "premium" || NumberedName(name, "topic") ||
           NumberedName(name, "answerBtns_") || NumberedName(name, "musicBtns_") ||
           NumberedName(name, "effectsBtns_") || NumberedName(name, "playTimeBtns_");
}

// What a button must leave uncovered: the pictures and words a panel shows, and the parts of the
// play screen (board, tray, preview).
bool IsContent(const std::string& path) {
    static const char* const kNames[] = {"picture",    "framedPicture", "preview",     "title",
                                         "message",    "textContent",   "questionTxt", "frame",
                                         "scrollView", "pictureSample"};
    const std::string name = NameOf(path);
    if (name == "frame" && path.find("/frames_") != std::string::npos)
        return false;                                                    // a lock on it
    if (path.find("/backgroundUI/") != std::string::npos) return false;  // the header's own title
    if (path.find("/handPoint/") != std::string::npos) return false;     // the hint hand
    for (const char* content : kNames) {
        if (name == content) return true;
    }
    return name == "dataTxt" || name.ends_with("Label");  // the grown-ups' corner's words
}

// What the banner must leave uncovered: every tap target and shown part, and the pieces.
bool MustStayClearOfBanner(const std::string& path) {
    return IsTapTarget(path) || IsContent(path) ||
           path.find("/puzzleScrollZonePb/") != std::string::npos ||
           path.find("/cloneZone/") != std::string::npos;
}

// The banner shown in a dump, if any.
std::optional<Box> ShownBanner(const Tree& tree) {
    for (const auto& [path, node] : tree) {
        if (path.rfind("AdOverlay/Banner_", 0) == 0 && node.active && !node.rect.empty() &&
            path.find('/', std::strlen("AdOverlay/")) == std::string::npos) {
            return BoxOf(node.rect);
        }
    }
    return std::nullopt;
}

// The scroll view a path lies in, if any: "…/viewport" or "…/Viewport".
std::string ViewportOf(const std::string& path) {
    for (const char* viewport : {"/viewport/", "/Viewport/"}) {
        const auto at = path.find(viewport);
        if (at != std::string::npos) return path.substr(0, at + std::strlen(viewport) - 1);
    }
    return "";
}

// A state of the game a child sees: its dump and the screen or panel in front then. Only what
// lies under the front is checked (an overlay covers the screen beneath it).
struct View {
    int tree;
    std::string front;
};

// Every screen and panel: the menus, the play screen at rest and during a drag, the success and
// reward panels (Owl and Sun meet the first mission, whose square frame the reward panel shows),
// the frame chooser and its mission notice, settings, the parental question, the special-picture
// offer and the notice that there is no video (offline), the grown-ups' corner, and the three
// panels no tap reaches (the break screen comes only after a play-time limit).
std::vector<View> WalkEveryScreenAndPanel(Flow& flow) {
    using namespace Paths;
    std::vector<View> views;
    const auto view = [&](const std::string& front) { views.push_back({flow.DumpTree(), front}); };
    flow.Do("wait 1");
    view("Canvas/homePanel");
    flow.Tap(Header("homePanel") + "settingBtn");
    view("Canvas/SettingPanel");
    flow.Tap("Canvas/SettingPanel/box/privacyBtn");
    view("Canvas/QuestionPanel");
    flow.Do("back\nwait 0.3").Tap("Canvas/SettingPanel/box/grownUpsBtn");
    flow.Do("answer-question\nwait 0.5");
    view("Canvas/GrownUpsCorner");
    flow.Do("back\nwait 0.3").Tap(Header("homePanel") + "frameBtn");
    view("Canvas/FramePanel");
    flow.Tap("Canvas/FramePanel/scollRect/Viewport/Content/frames_1/missionBtn");
    view("Canvas/MissionPanel");
    flow.Tap("Canvas/MissionPanel/box/claim").Tap("Canvas/FramePanel/exitBtn");
    flow.Tap("Canvas/homePanel/safeArea/playBtn");
    view("Canvas/mode");
    flow.Tap("Canvas/mode/safeArea/leftMode");
    view("Canvas/inBasicMode");
    flow.Tap("Canvas/inBasicMode/safeArea/rightMode");
    view("Canvas/topicMenu");
    flow.Tap(kTopic + "0");
    view("Canvas/inModeContent");
    flow.Tap(kList + "0", 1);
    view("Canvas/InGameContent1");
    flow.Do("press " + kTray + "body\nmove " + kPlay + "/frame\nmove " + kPlay +
            "/frame/Owl/face\nwait 0.2");
    view("Canvas/InGameContent1");
    // Let go over the tray: the piece goes back, wherever its place is.
    flow.Do("move " + kPlay + "/scrollView\nrelease\nwait 0.6");
    flow.Complete("Owl", {"branch", "body", "left_wing", "right_wing", "face"});
    view("Canvas/SuccesPanel");
    flow.BackToList().Do("back\nwait 0.5").Tap(kTopic + "1").Tap(kList + "1", 1);
    flow.Complete("Sun", {"rays", "sun", "cloud", "small_cloud"}).WaitFor("Canvas/RewardPanel");
    view("Canvas/RewardPanel");
    flow.Tap("Canvas/RewardPanel/claimBtn").BackToList();
    flow.Do("back\nwait 0.5\nback\nwait 0.5\nback\nwait 0.5").Tap("Canvas/mode/safeArea/rightMode");
    flow.Tap(kTopic + "1").Tap(kList + "0/lockBtn");
    view("Canvas/OpenSpecialPanel");
    flow.Tap("Canvas/OpenSpecialPanel/watchAdsBtn");
    view("Canvas/AdsInvalidPanel");
    flow.Tap("Canvas/AdsInvalidPanel/box/exitBtn").Do("show Canvas/LockPanel\nwait 0.5");
    view("Canvas/LockPanel");
    flow.Tap("Canvas/LockPanel/box/exitBtn").Do("show Canvas/ShopPanel\nwait 0.5");
    view("Canvas/ShopPanel");
    flow.Do("show Canvas/BreakPanel\nwait 0.5");
    view("Canvas/BreakPanel");
    return views;
}

// The reward panel over the success panel: its own opaque ground over the whole screen, the
// won frame with a finished picture in it, and its claim button clear of the buttons beneath.
void ExpectRewardPanelStandsAlone(const Tree& tree, const Display& d) {
    const TreeNode& ground = tree.at("Canvas/RewardPanel/dim");
    EXPECT_EQ(ground.colour.substr(ground.colour.rfind(',') + 1), "255") << ground.colour;
    EXPECT_TRUE(Inside({0, 0, static_cast<double>(d.width), static_cast<double>(d.height)},
                       BoxOf(ground.rect)))
        << ground.rect;
    const TreeNode& inner = tree.at("Canvas/RewardPanel/framedPicture");
    EXPECT_TRUE(inner.active);
    EXPECT_TRUE(Inside(BoxOf(inner.rect), BoxOf(tree.at("Canvas/RewardPanel/picture").rect)));
    const Box claim = BoxOf(tree.at("Canvas/RewardPanel/claimBtn").rect);
    for (const char* below : {"backBtn", "nextBtn"}) {
        const std::string path = std::string("Canvas/SuccesPanel/mainPage/") + below;
        EXPECT_FALSE(Overlap(claim, BoxOf(tree.at(path).rect))) << "covers " << path;
    }
}

// The parental question over the settings panel: it dims what lies below (whose buttons would
// read as its own), and its back arrow keeps off the box's art (the stars of its header band).
void ExpectQuestionPanelStandsApart(const Tree& tree) {
    const TreeNode& dim = tree.at("Canvas/QuestionPanel/dim");
    EXPECT_NE(dim.colour.substr(dim.colour.rfind(',') + 1), "0") << dim.colour;
    EXPECT_FALSE(Overlap(BoxOf(tree.at("Canvas/QuestionPanel/box/backBtn").rect),
                         BoxOf(tree.at("Canvas/QuestionPanel/box").rect)));
}

// On every screen and panel, every tap target (the pulsing play button at whatever size it has
// then) lies inside the safe area, is at least 120 reference pixels on its short side, and
// covers neither another target, nor a header bar, nor a picture or text the panel shows; the
// play screen's board, tray and preview lie inside the safe area clear of each other and of the
// header; and the ad network's banner, where it is up, covers none of these nor a piece. At
// 16:9, 4:3 and 20:9, with and without a notch, as a first run meets them: banners fill, and
// there is no interstitial (none stands between a success panel and the list) and no video.
TEST_P(ScreenFit, EveryButtonIsWholeInsideTheSafeAreaAndLargeEnough) {
    const Display d = GetParam();
    Flow flow(folder, "fit");
    const std::vector<View> views = WalkEveryScreenAndPanel(flow);
    const std::string size = std::to_string(d.width) + "x" + std::to_string(d.height);
    const std::string insets = std::to_string(d.left) + "," + std::to_string(d.top) + "," +
                               std::to_string(d.right) + "," + std::to_string(d.bottom);
    const auto ads = folder / "ads.json";
    std::ofstream(ads) << R"({"default": {"latency_ms": 0}, "seed": 7,
        "formats": {"interstitial": {"fill_rate": 0}, "rewarded": {"fill_rate": 0}}})";
    const Outcome outcome = flow.Run("data", "SP_ADS_SETTINGS=" + ads.string(),
                                     "--seed 7 --size " + size + " --safe-area " + insets);
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    int withBanner = 0;
    const double scale = std::min(d.width / 1920.0, d.height / 1080.0);
    const Box safe{static_cast<double>(d.left), static_cast<double>(d.bottom),
                   static_cast<double>(d.width - d.left - d.right),
                   static_cast<double>(d.height - d.top - d.bottom)};
    std::set<std::string> fronts;
    for (const View& shown : views) {
        const std::string front = shown.front + "/";
        SCOPED_TRACE(front);
        const Tree tree = flow.TreeAt(shown.tree);
        ASSERT_TRUE(tree.count(shown.front) && tree.at(shown.front).active);
        std::vector<std::pair<std::string, Box>> targets, headers, content;
        const std::optional<Box> banner = ShownBanner(tree);
        withBanner += banner ? 1 : 0;
        for (const auto& [path, node] : tree) {
            if (!node.active || node.rect.empty() || path.rfind(front, 0) != 0) continue;
            const Box box = BoxOf(node.rect);
            // In a scroll view only what is wholly in view counts: the rest scrolls in.
            const std::string viewport = ViewportOf(path);
            if (!viewport.empty() && !Inside(box, BoxOf(tree.at(viewport).rect))) continue;
            if (path.ends_with("/backgroundUI")) headers.emplace_back(path, box);
            if (IsTapTarget(path)) targets.emplace_back(path, box);
            if (IsContent(path) && viewport.empty()) content.emplace_back(path, box);
            if (banner && MustStayClearOfBanner(path)) {
                EXPECT_FALSE(Overlap(box, *banner)) << path << " under the banner: " << node.rect;
            }
        }
        ASSERT_FALSE(targets.empty());
        for (std::size_t t = 0; t < targets.size(); ++t) {
            const auto& [path, box] = targets[t];
            SCOPED_TRACE(path);
            EXPECT_TRUE(Inside(box, safe)) << "outside the safe area: " << tree.at(path).rect;
            EXPECT_GE(std::min(box.w, box.h), 120 * scale - 1);
            for (std::size_t o = t + 1; o < targets.size(); ++o) {
                EXPECT_FALSE(Overlap(box, targets[o].second)) << "covers " << targets[o].first;
            }
            for (const auto& [header, bar] : headers) {
                if (path.rfind(header, 0) == 0) continue;  // its own header's buttons
                EXPECT_FALSE(Overlap(box, bar)) << "covers " << header;
            }
            for (const auto& [shown, area] : content) {
                if (shown.rfind(path + "/", 0) == 0) continue;  // its own label
                EXPECT_FALSE(Overlap(box, area))
                    << "covers " << shown << " at " << tree.at(shown).rect;
            }
        }
        for (std::size_t c = 0; c < content.size(); ++c) {
            const auto& [path, area] = content[c];
            if (path.find("/safeArea/") == std::string::npos) continue;  // a screen's own parts
            SCOPED_TRACE(path);
            EXPECT_TRUE(Inside(area, safe)) << "outside the safe area: " << tree.at(path).rect;
            for (const auto& [header, bar] : headers) EXPECT_FALSE(Overlap(area, bar)) << header;
            for (std::size_t o = c + 1; o < content.size(); ++o) {
                if (content[o].first.find("/safeArea/") == std::string::npos) continue;
                EXPECT_FALSE(Overlap(area, content[o].second)) << "covers " << content[o].first;
            }
        }
        if (shown.front == "Canvas/RewardPanel") ExpectRewardPanelStandsAlone(tree, d);
        if (shown.front == "Canvas/QuestionPanel") ExpectQuestionPanelStandsApart(tree);
        if (shown.front == "Canvas/FramePanel") {
            // The first entry is whole in the view, not cut at its top or bottom.
            const std::string view = "Canvas/FramePanel/scollRect/Viewport";
            for (const char* part : {"frame", "changeBtn"}) {
                const std::string path = view + "/Content/frames_0/" + part;
                EXPECT_TRUE(Inside(BoxOf(tree.at(path).rect), BoxOf(tree.at(view).rect)))
                    << path << " at " << tree.at(path).rect << " cut by " << tree.at(view).rect;
            }
        }
        fronts.insert(shown.front);
    }
    EXPECT_EQ(fronts.size(), views.size() - 1);  // the play screen twice: at rest and a drag
    // Up over the menus, the play screen, the frame chooser, the offer and the lock notice.
    EXPECT_GE(withBanner, 10);
}

INSTANTIATE_TEST_SUITE_P(Displays, ScreenFit,
                         // Half of 1920x1080, 1440x1080 and 2400x1080: the canvas scales the
                         // same layout, and a software-drawn frame costs a quarter.
                         ::testing::Values(Display{960, 540, 0, 0, 0, 0, "Wide16by9"},
                                           Display{720, 540, 0, 0, 0, 0, "Tablet4by3"},
                                           Display{1200, 540, 0, 0, 0, 0, "Phone20by9"},
                                           Display{1200, 540, 60, 0, 60, 30, "NotchedPhone"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ShapePuzzle
