// The ads a player meets, through the real executable against a local in-house ad server: which
// network each full-screen show goes to (the third to the in-house one, none after a click on
// it), what its click opens, and a device whose ads were removed. Each flow is checked on the
// screens shown (dump-tree), the log, the server's counts and the records stored at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "qor/pim_ads/ad_get_data.h"
#include "tests/e2e/ads_flow_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;

const std::string kFrames = "Canvas/FramePanel/scollRect/Viewport/Content/frames_";
const std::string kHouseVideo = "AdsManager/Video reward ads landscape";
const std::string kRewardedLoaded = "[Ads.Admob.RewardedVideo] OnAdLoaded.";

bool BannerShown(const Tree& tree) {
    return std::any_of(tree.begin(), tree.end(), [](const auto& node) {
        return node.first.rfind("AdOverlay/Banner_", 0) == 0 && node.second.active &&
               node.first.find('/', 10) == std::string::npos;
    });
}

// A rewarded video of the ad network, watched to its end and closed; the reward panel it opens
// is claimed. Returns the tree while it shows.
int WatchAdNetworkVideo(Flow& flow, const std::string& button) {
    flow.Do("wait-log \"" + kRewardedLoaded + "\" 30").Do("tap " + button);
    flow.Do("wait-until " + kAdNetworkAd);
    const int shown = flow.DumpTree();
    flow.Do("wait-real 1.2\ntap " + kAdNetworkAd + "/CloseButton\nwait-until Canvas/RewardPanel");
    flow.Tap("Canvas/RewardPanel/claimBtn");
    return shown;
}

// The settings panel's home button: with an interstitial available it comes first.
void HomeFromSettings(Flow& flow, const std::string& screen) {
    flow.Tap(screen + "/safeArea/backgroundUI/settingBtn")
        .Do("tap Canvas/SettingPanel/box/homeBtn");
}

TEST_F(AppFolder, TheThirdShowGoesToTheHouseNetworkItsClickOpensTheInstallLinkAndEndsItsTurns) {
    HouseAds ads;
    ASSERT_TRUE(ads.started);
    const std::string args = "--online --size 640x360 --seed 7";
    // The install's push token is kept in a file, so the test knows the secret to look for.
    const auto tokenFile = folder / "push_token.txt";
    const std::string env =
        ads.Env() + AdNetworkSettings(folder) + " SP_PUSH_TOKEN_FILE=" + tokenFile.string();
    // Shows 1 and 2: rewarded videos of the ad network, for two frames (each video waits for
    // the ad network's to load, so neither falls back to the in-house network). The first
    // in-house creative is kept as the default before the run ends.
    Flow flow(folder, "house-turn");
    flow.Tap(kHome + "/backgroundUI/frameBtn");
    const int first = WatchAdNetworkVideo(flow, kFrames + "1/watchAdsBtn");
    const int second = WatchAdNetworkVideo(flow, kFrames + "2/watchAdsBtn");
    flow.Do("wait-log \"Request ads assets success:\" 30");
    const Outcome run = flow.Run("data", env, args);
    ASSERT_EQ(run.status, 0) << run.output;
    StoredRecords firstRun = StoredIn(folder / "data");
    EXPECT_EQ(Keys(firstRun),
              (std::vector<std::string>{"STORAGE PICTURE", "STORAGE SETTING", "default_title_pim",
                                        "default_url_pim", "show_ads_count"}));
    EXPECT_EQ(firstRun.all["show_ads_count"], "2");
    EXPECT_EQ(firstRun.picture.Frames(),
              (std::vector<bool>{true, true, true, false, false, false, false}));

    // Show 3, the next time the game is played (the pause between shows starts again with each
    // run): an interstitial, with both networks ready.
    Flow next(folder, "house-turn-next");
    next.Do("wait-log \"Request ads assets success:\" 30")
        .Do("wait-log \"[Ads.Admob.Interstitial] OnAdLoaded.\" 30");
    HomeFromSettings(next, "Canvas/homePanel");
    next.Do("wait-until \"" + kHouseInter + "\"");
    const int third = next.DumpTree();
    // A click on the banner, past the parental question; the ad stays until its close is
    // allowed after 5 s of real time.
    next.Do("tap \"" + kHouseInter + "/MediaArea/bannerImage\"\nwait-real 0.2\nanswer-question");
    next.Do("wait-real 0.8");
    const int clicked = next.DumpTree();
    next.Do("wait-real 4.5\ntap \"" + kHouseInter + "/closeBtn\"\nwait-until Canvas/homePanel");
    next.Do("wait 0.5");
    const int closed = next.DumpTree();
    // Shows 4 to 6: the videos that open special pictures. The sixth has the in-house turn by
    // the count (5 modulo 3 is 2), but the click has ended those turns.
    next.Tap(kHome + "/playBtn").Tap("Canvas/mode/safeArea/rightMode");
    next.Tap(Paths::kTopic + "0");
    std::vector<int> later;
    for (int item = 0; item < 3; ++item) {
        next.Tap(Paths::kList + std::to_string(item) + "/lockBtn");
        later.push_back(WatchAdNetworkVideo(next, "Canvas/OpenSpecialPanel/watchAdsBtn"));
    }
    const Outcome nextRun = next.Run("data", env, args);
    ASSERT_EQ(nextRun.status, 0) << nextRun.output;

    for (const int index : {first, second}) {
        const Tree tree = flow.TreeAt(index);
        EXPECT_TRUE(Shown(tree, kAdNetworkAd)) << "show " << index + 1;
        EXPECT_FALSE(Shown(tree, kHouseVideo) || Shown(tree, kHouseInter));
    }
    const Tree house = next.TreeAt(third);
    EXPECT_TRUE(Shown(house, kHouseInter));
    EXPECT_FALSE(house.count(kAdNetworkAd));
    // The install link opened is the one the server gave for the creative on screen.
    QOR::Ads::AdGetData served;
    std::string why;
    ASSERT_TRUE(QOR::Ads::AdGetData::Read(ads.server->AdGetAnswerFor("US", "Linux"), served, &why))
        << why;
    const std::string title = house.at(kHouseInter + "/InfoBar/nameText").text;
    const auto creative =
        std::find_if(served.data.begin(), served.data.end(),
                     [&](const QOR::Ads::AdsInfor& ad) { return ad.title == title; });
    ASSERT_NE(creative, served.data.end()) << title;
    const std::string log = next.Log();
    EXPECT_EQ(LinesWith(log, "Open URL (recorded): " + creative->install_url), 1) << log;
    EXPECT_EQ(LinesWith(log, "Open URL"), 1);
    EXPECT_TRUE(Shown(next.TreeAt(clicked), kHouseInter));
    EXPECT_FALSE(Shown(next.TreeAt(closed), kHouseInter));
    EXPECT_TRUE(Shown(next.TreeAt(closed), "Canvas/homePanel"));
    for (const int index : later) {
        const Tree tree = next.TreeAt(index);
        EXPECT_TRUE(Shown(tree, kAdNetworkAd)) << "tree " << index;
        EXPECT_FALSE(Shown(tree, kHouseVideo) || Shown(tree, kHouseInter)) << "tree " << index;
    }
    // One impression, one count and one click reached the server.
    EXPECT_EQ(ads.server->CommandCount("ad-impression"), 1);
    EXPECT_EQ(ads.server->CommandCount("ad-count"), 1);
    EXPECT_EQ(ads.server->CommandCount("ad-click"), 1);
    for (const std::string& text : {flow.Log(), log}) {
        EXPECT_EQ(ErrorLines(text), std::vector<std::string>{});
    }
    // The key and the push token reached the server, and neither reached a log.
    std::string token = ReadAll(tokenFile);
    token.erase(token.find_last_not_of(" \n") + 1);
    ASSERT_GE(token.size(), 8u);
    const auto device = log.find("\"device_id\":\"");
    ASSERT_NE(device, std::string::npos);
    const std::string deviceId = log.substr(device + 13, log.find('"', device + 13) - device - 13);
    const auto registered = ads.server->RegisteredRecord(deviceId);
    ASSERT_TRUE(registered) << deviceId;
    EXPECT_NE(registered->find(token), std::string::npos);
    for (const std::string& text : {flow.Log(), log, ReadAll(folder / "data" / "shape-puzzle.log"),
                                    ReadAll(folder / "data" / "shape-puzzle.previous.log")}) {
        EXPECT_EQ(text.find(kHouseAdKey), std::string::npos);
        EXPECT_EQ(text.find(token), std::string::npos);
    }

    StoredRecords stored = StoredIn(folder / "data");
    ASSERT_TRUE(stored.pictureParses && stored.settingParses);
    EXPECT_EQ(Keys(stored),
              (std::vector<std::string>{"STORAGE PICTURE", "STORAGE SETTING", "click_pim_ads_count",
                                        "default_title_pim", "default_url_pim", "show_ads_count",
                                        "show_pim_ads_count"}));
    EXPECT_EQ(stored.all["show_ads_count"], "6");
    EXPECT_EQ(stored.all["show_pim_ads_count"], "1");
    EXPECT_EQ(stored.all["click_pim_ads_count"], "1");
    const auto kept = std::find_if(
        served.data.begin(), served.data.end(),
        [&](const QOR::Ads::AdsInfor& ad) { return ad.title == stored.all["default_title_pim"]; });
    ASSERT_NE(kept, served.data.end());
    EXPECT_EQ(stored.all["default_url_pim"], kept->install_url);
    EXPECT_EQ(stored.picture.Frames(),
              (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_EQ(stored.picture.SpecialItems(), (std::vector<std::string>{"park", "picnic", "pond"}));
    EXPECT_TRUE(stored.picture.SbsItems().empty() && stored.picture.HsItems().empty());
    EXPECT_EQ(stored.setting.IdxFrameChoosed(), 2);
}

TEST_F(AppFolder, RemovedAdsShowNoBannerAndNoInterstitialButStillOfferVideosAcrossARestart) {
    HouseAds ads;
    ASSERT_TRUE(ads.started);
    // The purchase kept on the device from earlier.
    StorePrefs(folder / "data", {{"NO_ADS", 1}});
    // Both networks have full-screen ads ready, so nothing but the purchase keeps them away;
    // the home screen, then home through the settings, where an interstitial would come first.
    const auto homeTwice = [](Flow& flow) {
        flow.Do("wait-log \"Request ads assets success:\" 30")
            .Do("wait-log \"[Ads.Admob.Interstitial] OnAdLoaded.\" 30\nwait 1");
        const int home = flow.DumpTree();
        HomeFromSettings(flow, "Canvas/homePanel");
        flow.Do("wait 0.5");
        return std::pair{home, flow.DumpTree()};
    };
    const std::string args = "--online --size 640x360 --seed 7";
    const std::string env = ads.Env() + AdNetworkSettings(folder);
    Flow flow(folder, "removed");
    const auto [home, afterHome] = homeTwice(flow);
    flow.Tap(kHome + "/backgroundUI/frameBtn");
    const int video = WatchAdNetworkVideo(flow, kFrames + "1/watchAdsBtn");
    flow.Tap("Canvas/FramePanel/exitBtn");
    const int back = flow.DumpTree();
    const Outcome run = flow.Run("data", env, args);
    ASSERT_EQ(run.status, 0) << run.output;

    // After a restart: the same, and the video that opens a special picture.
    Flow again(folder, "removed-restart");
    const auto [restarted, restartedHome] = homeTwice(again);
    again.Tap(kHome + "/playBtn").Tap("Canvas/mode/safeArea/rightMode").Tap(Paths::kTopic + "0");
    again.Tap(Paths::kList + "0/lockBtn");
    const int special = WatchAdNetworkVideo(again, "Canvas/OpenSpecialPanel/watchAdsBtn");
    const int list = again.DumpTree();
    const Outcome second = again.Run("data", env, args);
    ASSERT_EQ(second.status, 0) << second.output;

    for (const Tree& tree : {flow.TreeAt(home), flow.TreeAt(afterHome), flow.TreeAt(back),
                             again.TreeAt(restarted), again.TreeAt(restartedHome)}) {
        EXPECT_FALSE(BannerShown(tree));
        EXPECT_TRUE(Shown(tree, "Canvas/homePanel"));
        EXPECT_FALSE(Shown(tree, kAdNetworkAd) || Shown(tree, kHouseInter));
    }
    for (const Tree& tree : {flow.TreeAt(video), again.TreeAt(special)}) {
        EXPECT_TRUE(Shown(tree, kAdNetworkAd));
    }
    EXPECT_TRUE(Shown(again.TreeAt(list), "Canvas/inModeContent"));
    EXPECT_FALSE(BannerShown(again.TreeAt(list)));
    for (const std::string& log : {flow.Log(), again.Log()}) {
        EXPECT_EQ(LinesWith(log, "[Ads.Admob.Banner] Show Start."), 0);
        EXPECT_EQ(LinesWith(log, "[Ads.Admob.Interstitial] Show start"), 0);
        EXPECT_EQ(LinesWith(log, "Ads log [Interstitial]: Show start"), 0);
        EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
    }
    EXPECT_EQ(ads.server->CommandCount("ad-impression"), 0);

    StoredRecords stored = StoredIn(folder / "data");
    ASSERT_TRUE(stored.pictureParses && stored.settingParses);
    EXPECT_EQ(Keys(stored),
              (std::vector<std::string>{"NO_ADS", "STORAGE PICTURE", "STORAGE SETTING",
                                        "default_title_pim", "default_url_pim", "show_ads_count"}));
    EXPECT_EQ(stored.all["NO_ADS"], "1");
    EXPECT_EQ(stored.all["show_ads_count"], "2");  // the two videos
    EXPECT_EQ(stored.picture.Frames(),
              (std::vector<bool>{true, true, false, false, false, false, false}));
    EXPECT_EQ(stored.picture.SpecialItems(), std::vector<std::string>{"park"});
    EXPECT_EQ(stored.setting.IdxFrameChoosed(), 1);
}

}  // namespace
}  // namespace ShapePuzzle
