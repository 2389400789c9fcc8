// Playing with a bad network, through the real executable: offline, and with the local in-house
// ad server answering with each of its faults. In every case the child walks every topic of every
// mode and completes one picture of each mode; in the case of a server that never answers (the
// one where waiting for the network would show most) it opens every picture of every mode too
// (its board and its pieces come up), which the other faults cannot change. Every screen comes
// up within a fixed number of frames of its tap, the log says what failed and holds no other
// error, and the stored records hold exactly what was played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/json_record.h"
#include "game/content/content_catalogue.h"
#include "tests/e2e/ads_flow_run.h"
#include "tests/e2e/hidden_shape_flow.h"

namespace ShapePuzzle {
namespace {
using namespace Test;
using Tools::ServerFault;

using namespace Test::Paths;

struct NetworkCase {
    const char* name;
    bool offline = false;
    std::set<ServerFault> faults;
    const char* scope = "all";
    // Lines (any level) that must be in the log: what failed, or how far the network got.
    std::vector<std::string> expected;
    // Fragments of the error lines this case may log; the ad network's empty answers aside.
    std::vector<std::string> errors;
    // Every picture is opened, not only the one completed in each mode.
    bool everyPicture = false;
};

void PrintTo(const NetworkCase& c, std::ostream* out) {
    *out << c.name;
}

// The ad network has nothing to show in every case, so each request for an ad reaches the
// in-house network, which has nothing either.
const std::vector<std::string> kAdNetworkErrors = {
    "[Ads.Admob.Banner] OnAdFailedToLoad: No fill.",
    "[Ads.Admob.Interstitial] OnAdFailedToLoad: No fill.",
    "RewardedVideoOnAdFailedToLoad: No fill.",
};

std::shared_ptr<const ContentCatalogue> Catalogue() {
    const char* dir = std::getenv("SP_TEST_BINARY_DIR");
    static std::shared_ptr<const ContentCatalogue> catalogue = ContentCatalogue::LoadFile(
        std::filesystem::path(dir ? dir : ".") / "content" / "catalogue.json");
    return catalogue;
}

std::vector<std::string> PieceNames(const PictureTemplate& picture, std::size_t from = 0) {
    std::vector<std::string> names;
    for (std::size_t i = from; i < picture.children.size(); ++i) {
        names.push_back(picture.children[i].name);
    }
    return names;
}

// The pieces waiting in the tray of the board shown in the tree.
std::vector<std::string> TrayPieces(const Tree& tree) {
    std::vector<std::string> pieces;
    for (const auto& [path, node] : tree) {
        if (path.rfind(kTray, 0) != 0 || !node.active) continue;
        const std::string rest = path.substr(kTray.size());
        if (rest.find('/') == std::string::npos) pieces.push_back(rest);
    }
    return pieces;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The records kept from earlier play: every Shape by Shape picture but "owl", so every special
// picture but "park" is open, and every frame but the second, which the first completion earns.
ItemStorage EarlierProgress() {
    ItemStorage progress;
    for (const auto& topic : Catalogue()->ListTopicSbsSt()) {
        for (const auto& picture : topic->puzzleItem) {
            if (picture->sprite.name != "owl") progress.SbsItems().push_back(picture->sprite.name);
        }
    }
    progress.SetFrames({true, false, true, true, true, true, true});
    return progress;
}

SettingStorage EarlierSettings() {
    SettingStorage settings;
    settings.SetIdxFrameChoosed(0);
    return settings;
}

// One picture the flow opens: where its board's tree was dumped and what the tray must hold.
struct OpenedPicture {
    std::string name;
    int tree = -1;
    std::vector<std::string> pieces;  // empty for Hidden Shape: the log says which were drawn
    bool hidden = false;
};

class NetworkFlow : public AppFolder, public ::testing::WithParamInterface<NetworkCase> {
protected:
    // A screen must be up now, a fixed number of frames after the tap that opened it.
    static void Expect(Flow& flow, const std::string& path) {
        flow.Do("wait-until " + path + " 0");
    }

    static void Go(Flow& flow, const std::string& tap, const std::string& screen) {
        flow.Tap(tap);
        Expect(flow, screen);
    }

    // Opens a picture of the list and dumps its board. `complete` completes it (the success
    // panel, after a reward panel when `reward`, back to the list); otherwise back to the list.
    // False when the Hidden Shape draw of the board to complete is not known yet.
    bool Open(Flow& flow, HiddenShapeFlow& hidden, int item, const PictureTemplate& picture,
              OpenedPicture opened, bool complete, bool reward) {
        Go(flow, kList + std::to_string(item), kPlay + "/frame/" + picture.name);
        opened.tree = flow.DumpTree();
        m_opened.push_back(opened);
        if (!complete) {
            flow.Do("back\nwait 0.5");
        } else if (opened.hidden) {
            hidden.Complete(flow, picture.name);
            if (!hidden.Playing()) return false;
        } else {
            flow.Complete(picture.name, opened.pieces);
        }
        if (complete) {
            if (reward) Go(flow, "Canvas/RewardPanel/claimBtn", "Canvas/SuccesPanel");
            flow.Tap(kSuccess + "backBtn");
        }
        Expect(flow, "Canvas/inModeContent");
        return true;
    }

    // Every topic of a mode, every picture of each; the first picture of the first topic is
    // completed (in Hidden Shape it earns the locked frame). False as Open.
    bool PlayMode(Flow& flow, HiddenShapeFlow& hidden,
                  const std::vector<std::shared_ptr<const TopicSt>>& topics, int mode) {
        for (std::size_t t = 0; t < topics.size(); ++t) {
            Go(flow, kTopic + std::to_string(t), "Canvas/inModeContent");
            const auto& pictures = topics[t]->puzzleItem;
            for (std::size_t p = 0; p < pictures.size(); ++p) {
                const PictureTemplate& picture = *pictures[p];
                OpenedPicture opened{picture.name};
                if (mode == 100) opened.pieces = PieceNames(picture);
                if (mode == 300) opened.pieces = PieceNames(picture, 1);  // the base is no piece
                opened.hidden = mode == 200;
                const bool complete = t == 0 && p == 0;
                if (!complete && !GetParam().everyPicture) continue;
                if (!Open(flow, hidden, static_cast<int>(p), picture, opened, complete,
                          complete && mode == 200)) {
                    return false;
                }
            }
            flow.Do("back\nwait 0.5");
            Expect(flow, "Canvas/topicMenu");
        }
        return true;
    }

    // Home, the video offered for the locked frame (none to show: the ads-not-available notice),
    // then Hidden Shape, Shape by Shape and Special Mode, each picture in turn; then home through
    // the settings (no interstitial to wait for). Hidden Shape comes first, so a run that still
    // has to learn its first draw is short.
    void Script(Flow& flow, HiddenShapeFlow& hidden) {
        const ContentCatalogue& content = *Catalogue();
        m_opened.clear();
        Go(flow, Header("homePanel") + "frameBtn", "Canvas/FramePanel");
        Go(flow, "Canvas/FramePanel/scollRect/Viewport/Content/frames_1/watchAdsBtn",
           "Canvas/AdsInvalidPanel");
        flow.Tap("Canvas/AdsInvalidPanel/box/exitBtn");
        Go(flow, "Canvas/FramePanel/exitBtn", "Canvas/homePanel");
        Go(flow, "Canvas/homePanel/safeArea/playBtn", "Canvas/mode");
        Go(flow, "Canvas/mode/safeArea/leftMode", "Canvas/inBasicMode");
        Go(flow, "Canvas/inBasicMode/safeArea/leftMode", "Canvas/topicMenu");
        if (!PlayMode(flow, hidden, content.ListTopicHsSt(), 200)) return;
        flow.Do("back\nwait 0.5");
        Expect(flow, "Canvas/inBasicMode");
        Go(flow, "Canvas/inBasicMode/safeArea/rightMode", "Canvas/topicMenu");
        PlayMode(flow, hidden, content.ListTopicSbsSt(), 100);
        flow.Do("back\nwait 0.5\nback\nwait 0.5");
        Expect(flow, "Canvas/mode");
        Go(flow, "Canvas/mode/safeArea/rightMode", "Canvas/topicMenu");
        PlayMode(flow, hidden, content.ListTopicSpecialSt(), 300);
        Go(flow, Header("topicMenu") + "settingBtn", "Canvas/SettingPanel");
        Go(flow, "Canvas/SettingPanel/box/homeBtn", "Canvas/homePanel");
    }

    std::vector<OpenedPicture> m_opened;
};

TEST_P(NetworkFlow, EveryPictureOpensAndOnePerModeCompletesWithoutWaitingForTheNetwork) {
    const NetworkCase& c = GetParam();
    Tools::FaultSettings faults;
    faults.active = c.faults;
    faults.scope = c.scope;
    faults.delayMs = 120000;        // longer than the run: an answer that never comes
    faults.slowIntervalMs = 60000;  // likewise, a body that never ends
    HouseAds ads(faults);
    ASSERT_TRUE(ads.started);
    ASSERT_TRUE(Catalogue());
    const std::string args =
        std::string("--size 320x180 --seed 7") + (c.offline ? " --offline" : " --online");
    const std::string env = ads.Env() + " SP_ADS_FILL_RATE=0";
    // Each run starts from the records kept from earlier play; the runs that learn the Hidden
    // Shape draw come first (see RunLearningDraws).
    int runs = 0;
    const auto learnt = RunLearningDraws(
        folder, "flow", env,
        [&](Flow& flow, HiddenShapeFlow& hidden) {
            StorePrefs(folder / ("flow-data" + std::to_string(runs++)),
                       {{"STORAGE PICTURE", Engine::ToJson(EarlierProgress())},
                        {"STORAGE SETTING", Engine::ToJson(EarlierSettings())}});
            Script(flow, hidden);
        },
        args);
    ASSERT_TRUE(learnt) << "the Hidden Shape draws never repeated";
    const Flow& flow = learnt->flow;
    ASSERT_EQ(learnt->outcome.status, 0) << learnt->outcome.output;
    const std::string log = flow.Log();
    const Draws draws = HiddenDraws(log);

    // Every picture's board opened came up with its pieces in the tray.
    ASSERT_EQ(m_opened.size(), c.everyPicture ? 29u : 3u);
    for (const OpenedPicture& opened : m_opened) {
        const Tree tree = flow.TreeAt(opened.tree);
        const auto drawn = draws.find(opened.name);
        const std::vector<std::string> expected =
            !opened.hidden ? opened.pieces
                           : (drawn != draws.end() ? drawn->second : std::vector<std::string>{});
        EXPECT_GE(expected.size(), 3u) << opened.name;
        EXPECT_EQ(Sorted(TrayPieces(tree)), Sorted(expected)) << opened.name;
    }

    for (const std::string& line : c.expected) {
        EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "\n" << log;
    }
    std::vector<std::string> allowed = kAdNetworkErrors;
    allowed.insert(allowed.end(), c.errors.begin(), c.errors.end());
    for (const std::string& error : ErrorLines(log)) {
        const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& f) {
            return error.find(f) != std::string::npos;
        });
        EXPECT_TRUE(known) << "unexpected error line: " << error;
    }
    // No creative ever became ready, and the key never reached the log.
    EXPECT_EQ(log.find("Request ads assets success"), std::string::npos);
    EXPECT_EQ(log.find(kHouseAdKey), std::string::npos);
    if (c.offline) {
        EXPECT_EQ(ads.server->RequestLogLines(), std::vector<std::string>{});
    }

    // Exactly what was played, on top of what was kept from earlier; nothing of the ads stored.
    StoredRecords stored = StoredIn(folder / learnt->data);
    ASSERT_TRUE(stored.pictureParses && stored.settingParses);
    EXPECT_EQ(Keys(stored), (std::vector<std::string>{"STORAGE PICTURE", "STORAGE SETTING"}));
    ItemStorage expected = EarlierProgress();
    expected.SbsItems().push_back("owl");  // the Shape by Shape picture completed
    EXPECT_EQ(stored.picture.SbsItems(), expected.SbsItems());
    EXPECT_EQ(stored.picture.HsItems(), std::vector<std::string>{"house"});
    // The special pictures are listed as their lists show them open, in list order.
    std::vector<std::string> special;
    for (const auto& topic : Catalogue()->ListTopicSpecialSt()) {
        for (const auto& picture : topic->puzzleItem) special.push_back(picture->sprite.name);
    }
    EXPECT_EQ(stored.picture.SpecialItems(), special);
    EXPECT_EQ(stored.picture.Frames(), std::vector<bool>(7, true));
    EXPECT_EQ(Engine::ToJson(stored.setting), Engine::ToJson(EarlierSettings()));
}

INSTANTIATE_TEST_SUITE_P(
    Network, NetworkFlow,
    ::testing::Values(
        NetworkCase{"Offline",
                    true,
                    {},
                    "all",
                    {"No network (offline)"},
                    {"Request: Waiting for internet...", "No network (offline)"}},
        // A run that outlasts the transfers' low-speed limit (a loaded machine) sees them end
        // with that limit's error, which is how an unanswered request is meant to end.
        NetworkCase{"NoAnswer",
                    false,
                    {ServerFault::Delay},
                    "all",
                    {"Updating user data ..."},
                    {"Operation too slow"},
                    true},
        NetworkCase{
            "EndlessBody", false, {ServerFault::SlowBody}, "all", {"Updating user data ..."}, {}},
        NetworkCase{"ServerError",
                    false,
                    {ServerFault::Status},
                    "all",
                    {"Updating user data fail: {\"code\":500"},
                    {"HTTP/1.1 500 Internal Server Error", "{\"code\":500"}},
        NetworkCase{"NotJson",
                    false,
                    {ServerFault::NotJson},
                    "all",
                    {"Answer to token has no \"code\""},
                    {"Answer to token has no \"code\"", "Get ip: unreadable answer"}},
        NetworkCase{"DroppedConnection",
                    false,
                    {ServerFault::Drop},
                    "all",
                    {"Updating user data fail: transfer closed"},
                    {"transfer closed with"}},
        NetworkCase{"WrongCode",
                    false,
                    {ServerFault::Code},
                    "api",
                    {"Answer to token has code 201"},
                    {"Answer to token has code 201"}},
        NetworkCase{"TruncatedMedia",
                    false,
                    {ServerFault::Truncate},
                    "media",
                    {"Download fail: icon", "Damaged video clip (temp_video_0.mp4)"},
                    {"Cannot decode image", "Download fail: ", "Damaged video clip"}},
        NetworkCase{"BadVideoUrl",
                    false,
                    {ServerFault::BadVideoUrl},
                    "api",
                    {"Download refused: video clip: not an http(s) URL"},
                    {"Download refused: video clip: not an http(s) URL"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ShapePuzzle
