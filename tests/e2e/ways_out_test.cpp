// The ways out of the game and the back key around full-screen ads, through the real executable:
// back goes to an ad on screen and closes it only where its close button could; every address
// that leaves the game (an ad's install page, the ad network's creative, the privacy and terms
// pages) opens only after a grown-up's answer, and only an address that opened is a click; the
// lock notice's exit closes the notice only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ads_flow_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;

const std::string kSettings = "Canvas/SettingPanel";
const std::string kQuestion = "Canvas/QuestionPanel";
const std::string kAdNetworkPage = "https://ad-network.example/test-ad";
const std::string kArgs = "--online --size 640x360 --seed 7";

TEST_F(AppFolder, BackWaitsForTheHouseInterstitialsCloseAndItsLinksAskAGrownUpFirst) {
    HouseAds ads;
    ASSERT_TRUE(ads.started);
    // Two shows before: the next interstitial is the in-house network's turn.
    StorePrefs(folder / "data", {{"show_ads_count", 2}});
    Flow flow(folder, "house-back");
    flow.Do("wait-log \"Request ads assets success:\" 30");
    flow.Tap(kHome + "/backgroundUI/settingBtn").Do("tap " + kSettings + "/box/homeBtn");
    flow.Do("wait-until \"" + kHouseInter + "\"\nback\nback\nwait-real 0.2");
    const int counting = flow.DumpTree();
    // The install button: the question comes over the ad; back abandons it.
    flow.Do("tap \"" + kHouseInter + "/InfoBar/downloadBtn\"\nwait-real 0.2");
    const int asked = flow.DumpTree();
    flow.Do("back\nwait-real 0.2");
    const int abandoned = flow.DumpTree();
    // The banner, answered: the page opens and the ad stays.
    flow.Do("tap \"" + kHouseInter +
            "/MediaArea/bannerImage\"\nwait-real 0.2\nanswer-question\nwait-real 0.2");
    const int answered = flow.DumpTree();
    // Once its close is allowed (5 s of real time), back closes the ad as the close button does,
    // and home follows, as after the close button.
    flow.Do("wait-real 5\nback\nwait-until Canvas/homePanel\nwait 0.5");
    const int closed = flow.DumpTree();
    const Outcome run = flow.Run("data", ads.Env() + AdNetworkSettings(folder), kArgs);
    ASSERT_EQ(run.status, 0) << run.output;

    const Tree first = flow.TreeAt(counting);
    EXPECT_TRUE(Shown(first, kHouseInter)) << "back closed nothing before the countdown ran out";
    EXPECT_TRUE(Shown(first, kSettings)) << "back reached the panel under the ad";
    for (const int index : {asked, abandoned, answered}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(Shown(flow.TreeAt(index), kHouseInter));
    }
    EXPECT_TRUE(Shown(flow.TreeAt(asked), kQuestion));
    EXPECT_FALSE(Shown(flow.TreeAt(abandoned), kQuestion));
    EXPECT_FALSE(Shown(flow.TreeAt(answered), kQuestion));
    const Tree home = flow.TreeAt(closed);
    EXPECT_FALSE(Shown(home, kHouseInter));
    EXPECT_FALSE(Shown(home, kSettings));
    EXPECT_TRUE(Shown(home, "Canvas/homePanel"));

    // One page opened, after the answer; one click counted, stored and posted.
    const std::string log = flow.Log();
    EXPECT_EQ(LinesWith(log, "Open URL"), 1) << log;
    EXPECT_EQ(LinesWith(log, "Parental gate: not passed"), 1);
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
    EXPECT_EQ(ads.server->CommandCount("ad-click"), 1);
    const StoredRecords stored = StoredIn(folder / "data");
    EXPECT_EQ(stored.all.at("click_pim_ads_count"), "1");
    EXPECT_EQ(stored.all.at("show_pim_ads_count"), "1");
}

TEST_F(AppFolder, BackClosesTheAdNetworksInterstitialAndTheSuccessPanelUnderItWaitsForIt) {
    HouseAds ads;
    ASSERT_TRUE(ads.started);
    Flow flow(folder, "network-back");
    flow.Do("wait-log \"[Ads.Admob.Interstitial] OnAdLoaded.\" 30");
    flow.Tap(kHome + "/playBtn").Tap("Canvas/mode/safeArea/leftMode");
    flow.Tap("Canvas/inBasicMode/safeArea/rightMode").Tap(Paths::kTopic + "0");
    flow.Tap(Paths::kList + "0", 1);
    flow.Complete("Owl", {"branch", "body", "left_wing", "right_wing", "face"});
    flow.TapThen(Paths::kSuccess + "nextBtn", kAdNetworkAd);
    // A tap on the creative: a wrong answer, then a right one.
    flow.Do("tap " + kAdNetworkAd + "/Creative\nwait 0.2");
    const int asked = flow.DumpTree();
    flow.Do("back\nwait 0.2\ntap " + kAdNetworkAd + "/Creative\nwait 0.2\nanswer-question");
    flow.Do("wait-log \"Interstitial ad recorded a click.\" 10\nback\nwait 0.2");
    const int afterBack = flow.DumpTree();
    flow.WaitFor("Canvas/InGameContent1");
    const int next = flow.DumpTree();
    const Outcome run = flow.Run("data", ads.Env() + AdNetworkSettings(folder), kArgs);
    ASSERT_EQ(run.status, 0) << run.output;

    const Tree question = flow.TreeAt(asked);
    EXPECT_TRUE(Shown(question, kQuestion));
    EXPECT_TRUE(Shown(question, kAdNetworkAd));
    const Tree closing = flow.TreeAt(afterBack);
    EXPECT_FALSE(Shown(closing, kAdNetworkAd)) << "back closes the ad, as its close button";
    const Tree played = flow.TreeAt(next);
    EXPECT_TRUE(Shown(played, "Canvas/InGameContent1"));
    EXPECT_FALSE(Shown(played, "Canvas/SuccesPanel"));
    const std::string log = flow.Log();
    EXPECT_EQ(LinesWith(log, "Open URL (recorded): " + kAdNetworkPage), 1) << log;
    EXPECT_EQ(LinesWith(log, "Interstitial ad recorded a click."), 1);
    EXPECT_EQ(LinesWith(log, "GUIManager: back"), 0) << "no back reached the game";
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
}

// Offline: the settings' privacy and terms pages each open their own address after the answer
// (back abandons the question); the lock notice's exit and back close the notice only.
TEST_F(AppFolder, PrivacyAndTermsOpenTheirOwnPagesAfterTheQuestionAndTheLockNoticeClosesAlone) {
    Flow flow(folder, "exits");
    flow.Tap(kHome + "/backgroundUI/settingBtn");
    flow.Tap(kSettings + "/box/privacyBtn").Do("back\nwait 0.2");
    flow.Tap(kSettings + "/box/termBtn").Do("answer-question\nwait 0.2");
    flow.Tap(kSettings + "/box/privacyBtn").Do("answer-question\nwait 0.2");
    flow.Tap(kSettings + "/box/exitBtn").Tap(kHome + "/playBtn");
    flow.Tap("Canvas/mode/safeArea/leftMode").Tap("Canvas/inBasicMode/safeArea/rightMode");
    flow.Tap(Paths::kTopic + "0");
    flow.Do("show Canvas/LockPanel\nwait 0.3").Tap("Canvas/LockPanel/box/exitBtn");
    const int exited = flow.DumpTree();
    flow.Do("show Canvas/LockPanel\nwait 0.3\nback\nwait 0.3");
    const int backed = flow.DumpTree();
    const Outcome run = flow.Run("data", "", "--offline --size 640x360 --seed 7");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string log = flow.Log();
    EXPECT_EQ(LinesWith(log, "Open URL"), 2) << log;
    const auto terms = log.find("Open URL (recorded): https://shape-puzzle.example/terms");
    const auto privacy = log.find("Open URL (recorded): https://shape-puzzle.example/privacy");
    ASSERT_NE(terms, std::string::npos) << log;
    ASSERT_NE(privacy, std::string::npos) << log;
    EXPECT_LT(terms, privacy);
    for (const int index : {exited, backed}) {
        SCOPED_TRACE(index);
        const Tree tree = flow.TreeAt(index);
        EXPECT_FALSE(Shown(tree, "Canvas/LockPanel"));
        EXPECT_EQ(ShownUnderCanvas(tree), std::vector<std::string>{"inModeContent"});
    }
}

}  // namespace
}  // namespace ShapePuzzle
