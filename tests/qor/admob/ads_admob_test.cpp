/*
 * Runs the `AdsAdmob` adapter against the test SDK and judges it mostly by the log lines it
 * writes. A test typically edits `settings` (how the SDK answers) and `config` (what the adapter
 * is told), then calls `Start`, which has to come after those edits. SDK answers come from a
 * worker thread, so `Until` polls for them, while `harness` steps the virtual clock through
 * back-offs. `timed` supplies the times of log lines for measuring gaps. Querying the adapter can
 * itself start a load, so the order of queries and log counts matters.
 */
#include "qor/admob/ads_admob.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/game_object.h"
#include "services/ad_network/banner_view.h"
#include "tests/qor/admob/ads_admob_fixture.h"

namespace {

using namespace Services::Ads;
using AdmobTesting::AdsAdmobFixture;
using QOR::Ads::AdsAdmob;
using QOR::Ads::BannerSizeOp;

class AdsAdmobTest : public AdsAdmobFixture {
protected:
    // The load starts of every format, in the order they ran.
    std::vector<std::string> FormatLinesWithTypes() const {
        // These lines keep their `[Ads.Admob.<format>]` prefix, unlike those from `FormatLines`,
        // so the order between formats can be compared.
        std::vector<std::string> lines;
        for (const std::string& line : timed.LinesWith("] Request starting...")) {
            lines.push_back(line);
        }
        return lines;
    }
    // Lets `count` loads of the format fail: waits (wall-bounded) for each answer of the SDK's
    // worker, then runs the virtual clock through the back-off to the next load.
    bool FailLoads(const std::string& adType, std::size_t count) {
        // Both counts cover the whole log, so the k-th round needs k failures in total. The helper
        // therefore has to be used from the first load of a format. With `count` 3 it returns
        // after three failures, when the fourth load has started.
        const std::string failed = "[Ads.Admob." + adType + "] OnAdFailedToLoad";
        const std::string started = "[Ads.Admob." + adType + "] Request starting...";
        for (std::size_t k = 1; k <= count; ++k) {
            if (!Until([&] { return harness.Log().Count(failed) >= k; })) return false;
            // The limit of 700 is above the longest back-off, 600 seconds, so a correct schedule
            // does not run into it.
            if (!harness.RunUntil([&] { return harness.Log().Count(started) > k; }, 700)) {
                return false;
            }
        }
        return true;
    }
    // The schedule lines of one format.
    std::vector<std::string> Schedules(const std::string& adType) const {
        std::vector<std::string> lines;
        for (const std::string& line : FormatLines(adType)) {
            // `rfind` with position 0 tests only the start of the line. The rewarded format words
            // its line "Request after ..." without "Will", so such lines are not collected here.
            if (line.rfind("Will Request after ", 0) == 0) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(AdsAdmobTest, SetupTagsChildDirectedInitialisesAndLoadsRewardedThenInterstitial) {
    Start();
    EXPECT_TRUE(Sdk().GetRequestConfiguration().IsChildDirected());
    EXPECT_TRUE(Sdk().IOSAppPauseOnBackground());
    EXPECT_TRUE(harness.Log().Contains(
        "<color=green>Ads log []:</color> Start Initializing: appID = test-app, useBanner=True, "
        "useInterstitial=True, useRewardVideo=True"));
    // Asking HasInter would itself start a load: wait on the log instead.
    ASSERT_TRUE(Until([&] { return harness.Log().Count("Request starting...") == 2; }));
    EXPECT_TRUE(harness.Log().Contains("Adapter SpAds.Mediation.HouseAdapter is Ready"));
    EXPECT_TRUE(harness.Log().Contains("Adapter SpAds.Mediation.PartnerNetworkAdapter is Ready"));
    EXPECT_EQ(FormatLines("RewardedVideo").at(0), "Request after 0s, retry=0");
    EXPECT_EQ(FormatLines("Interstitial").at(0), "Will Request after 0s, retry=0");
    // The prefixes are needed here because the check is about order: rewarded video has to start
    // before the interstitial.
    const auto starts = FormatLinesWithTypes();
    EXPECT_EQ(starts, (std::vector<std::string>{"[Ads.Admob.RewardedVideo] Request starting...",
                                                "[Ads.Admob.Interstitial] Request starting..."}));
    ASSERT_TRUE(Until([&] { return admob->HasInter() && admob->HasRewardVideo(); }));
    // No banner until someone asks for one.
    EXPECT_TRUE(FormatLines("Banner").empty());
    EXPECT_FALSE(admob->BannerView());
}

TEST_F(AdsAdmobTest, AnSdkEventThatArrivesAfterTheAdapterIsGoneIsDropped) {
    // The latency keeps the initialisation answer pending while the adapter is created and then
    // destroyed below.
    settings.initializeLatencyMs = 30;
    Start();
    Engine::DestroyImmediate(admob->gameObject());
    // The SDK answers on its worker after the adapter went; a marker posted after that answer
    // shows the answer has reached the main-thread queue.
    std::atomic<bool> answered{false};
    Sdk().Initialize([&](const InitializationStatus&) { answered = true; });
    ASSERT_TRUE(Until([&] { return answered.load(); }));
    // The stepped frames let the main-thread queue deliver the late answer. Without them the two
    // absence checks would pass simply because nothing had been delivered yet.
    harness.StepFrames(2);
    EXPECT_FALSE(harness.Log().Contains("Adapter SpAds.Mediation.HouseAdapter is Ready"));
    EXPECT_FALSE(harness.Log().Contains("Request starting..."));
}

TEST_F(AdsAdmobTest, MissingAssetOrBlockedAdsLeaveTheSdkAlone) {
    // `withConfig` says whether the config asset is installed, and `blocked` sets the switch
    // inside it. Either one alone has to keep the adapter from starting the SDK.
    struct Case {
        const char* name;
        bool withConfig;
        bool blocked;
    };
    // The blocked case has to run first. The log keeps growing across starts, so the error line of
    // the missing asset would otherwise still be there when the blocked case expects none.
    for (const Case& c : {Case{"blocked", true, true}, Case{"missing asset", false, false}}) {
        SCOPED_TRACE(c.name);
        config.isBlockAds = c.blocked;
        Start(c.withConfig);
        harness.StepFrames(30);
        EXPECT_FALSE(Sdk().IsInitialized());
        EXPECT_FALSE(admob->HasInter());
        EXPECT_FALSE(admob->HasRewardVideo());
        // An explicit request for a banner must not start a load either, hence the zero count just
        // below.
        admob->ShowBanner();
        harness.StepFrames(5);
        EXPECT_EQ(harness.Log().Count("Request starting..."), 0u);
        // The comparison works both ways: the error has to appear when the asset is missing and
        // has to be absent when ads are merely blocked.
        EXPECT_EQ(harness.Log().Contains(Engine::LogLevel::Error,
                                         "Create <color=yellow>Admob config ios</color> SO"),
                  !c.withConfig);
        Engine::DestroyImmediate(admob->gameObject());
    }
}

TEST_F(AdsAdmobTest, FormatsInUseWithoutIdsAreReportedUnlessTestIdsAreOn) {
    config.bannerID = config.interID = config.rewardVideoID = "";
    config.useAOA = true;
    Start();
    for (const char* title : {"Banner", "Interstitial", "RewardVideo", "RewardInter"}) {
        EXPECT_TRUE(harness.Log().Contains(
            Engine::LogLevel::Error,
            std::string("<color=red>Ads log [") + title + "]:</color> slot id was not config!"))
            << title;
    }
    Engine::DestroyImmediate(admob->gameObject());
    // The log survives the second `Start`, so the check is that the count does not grow, not that
    // it is zero.
    const std::size_t before = harness.Log().Count("slot id was not config!");
    config.useTestID = true;
    Start();
    EXPECT_EQ(harness.Log().Count("slot id was not config!"), before);
}

// Each gap runs from the failure's handling to the next load, in real (virtual) seconds.
TEST_F(AdsAdmobTest, FailedLoadsBackOffAndASuccessResetsTheSchedule) {
    // Loads for this unit id fail until the test swaps the id further down.
    settings.units["inter-unit"].fillRate = 0;
    config.useRewardVideoAd = false;
    Start();
    // The fifth load fills.
    ASSERT_TRUE(FailLoads("Interstitial", 3));
    ASSERT_TRUE(Until([&] { return harness.Log().Count("OnAdFailedToLoad") == 4; }));
    // The swap happens during the wait after the fourth failure. The fifth load can only fill if
    // the adapter reads the id from its config when it loads, not once at setup.
    admob->Config()->interID = "good-unit";
    ASSERT_TRUE(Until([&] { return admob->HasInter(); }));
    const auto failures = timed.TimesOf("[Ads.Admob.Interstitial] OnAdFailedToLoad: No fill.");
    const auto loads = timed.TimesOf("[Ads.Admob.Interstitial] Request starting...");
    ASSERT_EQ(failures.size(), 4u);
    ASSERT_EQ(loads.size(), 5u);
    // Back-off in seconds after the first, second, third and fourth failure. `loads[0]` is the
    // initial load, so `loads[i + 1]` is the one that answers `failures[i]`. A first failure at
    // 1.0 has to be followed by a load between 3.0 and 3.0 plus two steps, since the schedule can
    // only be noticed on a frame.
    const double expected[] = {2, 5, 10, 20};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(loads[i + 1] - failures[i], expected[i] - 1e-6);
        EXPECT_LE(loads[i + 1] - failures[i], expected[i] + 2 * Engine::Harness::kStep);
    }
    // Shown and closed: the next load is scheduled from the start of the back-off again.
    admob->ShowInterstitial(nullptr);
    ASSERT_TRUE(Presenter().Close());
    ASSERT_TRUE(Until([&] { return harness.Log().Contains("OnAdClosed."); }));
    // The fifth load succeeded, so the counter is back at 0. Without that reset this line would
    // carry a higher retry number and a delay.
    EXPECT_EQ(Schedules("Interstitial").back(), "Will Request after 0s, retry=0");
}

TEST_F(AdsAdmobTest, AfterThirteenFailuresEveryRetryWaitsTenMinutes) {
    settings.defaults.fillRate = 0;
    config.useRewardVideoAd = false;
    Start();
    // Fifteen failures mean sixteen load starts, and so at least sixteen schedule lines, indexes 0
    // to 15.
    ASSERT_TRUE(FailLoads("Interstitial", 15));
    const auto schedules = Schedules("Interstitial");
    ASSERT_GE(schedules.size(), 16u);
    // The index equals the retry number up to 13: entry 0 is the first load with no delay, entry
    // 12 the wait after the twelfth failure. From entry 13 on both the counter and the delay stay
    // put.
    EXPECT_EQ(schedules[12], "Will Request after 400s, retry=12");
    for (std::size_t i = 13; i < 16; ++i) {
        EXPECT_EQ(schedules[i], "Will Request after 600s, retry=13") << i;
    }
}

TEST_F(AdsAdmobTest, WithoutRetriesAFailedInterstitialWaitsForTheNextQuestion) {
    settings.defaults.fillRate = 0;
    config.useRewardVideoAd = false;
    config.requestOnLoadFailed = false;
    Start();
    ASSERT_TRUE(Until([&] { return harness.Log().Contains("OnAdFailedToLoad"); }));
    // Far longer than the 2 seconds of a first back-off, so a retry would have shown up as a
    // second start.
    harness.StepSeconds(60);
    EXPECT_EQ(harness.Log().Count("[Ads.Admob.Interstitial] Request starting..."), 1u);
    // The query answers false and also starts the next load, whose schedule line is read right
    // after it.
    EXPECT_FALSE(admob->HasInter());
    // The counter was not raised: the next load starts at once.
    EXPECT_EQ(FormatLines("Interstitial").back(), "Will Request after 0s, retry=0");
    ASSERT_TRUE(Until([&] { return harness.Log().Count("OnAdFailedToLoad") >= 2; }));
}

TEST_F(AdsAdmobTest, ARequestWhileOneIsScheduledDoesNothing) {
    settings.defaults.fillRate = 0;
    config.useRewardVideoAd = false;
    Start();
    ASSERT_TRUE(Until([&] { return harness.Log().Contains("OnAdFailedToLoad"); }));
    // After the failure a retry is already waiting for its 2 seconds. Two direct requests and the
    // one implied by `HasInter` must leave it alone, so its schedule line stays single.
    admob->RequestInterstitial();
    admob->RequestInterstitial();
    EXPECT_FALSE(admob->HasInter());
    EXPECT_EQ(harness.Log().Count("Will Request after 2s, retry=1"), 1u);
}

TEST_F(AdsAdmobTest, OfflineLoadsWaitForTheNetworkWithoutSpendingRetries) {
    Engine::NetworkReachability::SetOverride(Engine::Reachability::NotReachable);
    config.useRewardVideoAd = false;
    Start();
    ASSERT_TRUE(Until([&] {
        return harness.Log().Contains(Engine::LogLevel::Error,
                                      "[Ads.Admob.Interstitial] Request: Waiting for internet...");
    }));
    harness.StepSeconds(30);
    EXPECT_EQ(harness.Log().Count("Request starting..."), 0u);
    Engine::NetworkReachability::SetOverride(Engine::Reachability::ReachableViaCarrierDataNetwork);
    ASSERT_TRUE(Until([&] { return admob->HasInter(); }));
    // A single schedule line covers the whole story: the load waited inside its own turn and went
    // on when the network returned, without being rescheduled or counted as a failure.
    EXPECT_EQ(harness.Log().Count("Will Request after"), 1u);
}

// ---- banner ----

TEST_F(AdsAdmobTest, BannerSizesAndEdgesFollowTheConfiguration) {
    struct Case {
        BannerSizeOp size;
        bool bottom;
        AdSize expected;
    };
    // The expectations include two fallbacks: the medium rectangle is shown as a smart banner, and
    // so is the raw value 9. The edges alternate so that both positions are checked.
    const Case cases[] = {
        {BannerSizeOp::SmartBanner, true, AdSize::SmartBanner()},
        {BannerSizeOp::Banner_320x50, false, AdSize::Banner()},
        {BannerSizeOp::MediumRectangle_300x250, true, AdSize::SmartBanner()},
        {BannerSizeOp::IABBanner_468x60, false, AdSize::IABBanner()},
        {BannerSizeOp::Leaderboard_728x90, true, AdSize::Leaderboard()},
        {static_cast<BannerSizeOp>(9), false, AdSize::SmartBanner()},
    };
    // One SDK serves the whole loop, while each pass builds its own adapter by hand.
    sdk = std::make_unique<AdmobTesting::TestSdk>(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.size));
        config.bannerSize = c.size;
        config.showBannerOnBottom = c.bottom;
        // The edited `config` has to be installed before the adapter is set up, or the adapter
        // would work from the previous pass.
        AdmobTesting::InstallConfig(config);
        admob = Engine::GameObject::Create("AdsManager")->AddComponent<AdsAdmob>();
        admob->Setup();
        admob->ShowBanner();
        ASSERT_TRUE(Until([&] { return !Presenter().VisibleBanners().empty(); }));
        const BannerPresentation shown = Presenter().VisibleBanners().at(0);
        EXPECT_EQ(shown.size, c.expected);
        EXPECT_EQ(shown.position, c.bottom ? AdPosition::Bottom : AdPosition::Top);
        EXPECT_EQ(shown.unitId, "banner-unit");
        EXPECT_TRUE(shown.childDirected);
        EXPECT_FLOAT_EQ(admob->BannerHeight(), static_cast<float>(shown.heightPx));
        // Destroying the adapter has to take its banner off the screen at once. The next pass
        // reads `VisibleBanners().at(0)` and would otherwise see this one.
        Engine::DestroyImmediate(admob->gameObject());
        EXPECT_TRUE(Presenter().VisibleBanners().empty());
    }
}

TEST_F(AdsAdmobTest, ShowBannerBeforeAnyLoadShowsItOnceLoadedAndOnlyOnce) {
    Start();
    EXPECT_FLOAT_EQ(admob->BannerHeight(), 0);
    admob->ShowBanner();
    // Nothing is loaded yet, so the call starts a load and remembers that the banner is wanted.
    // The flag is cleared once the banner shows.
    EXPECT_TRUE(admob->WaitToShowBanner());
    ASSERT_TRUE(Until([&] { return admob->IsBannerShowing(); }));
    EXPECT_FALSE(admob->WaitToShowBanner());
    admob->ShowBanner();
    EXPECT_EQ(harness.Log().Count("[Ads.Admob.Banner] Show Start."), 1u);
    EXPECT_EQ(harness.Log().Count("[Ads.Admob.Banner] Request starting..."), 1u);
    // The adapter's own state and the presenter's are polled separately, because the picture may
    // reach the presenter after `IsBannerShowing` has turned true.
    ASSERT_TRUE(Until([&] { return !Presenter().VisibleBanners().empty(); }));

    admob->HideBanner();
    EXPECT_FALSE(admob->IsBannerShowing());
    ASSERT_TRUE(Until([&] { return Presenter().VisibleBanners().empty(); }));
    admob->ShowBanner();
    // The second show is logged within the call itself, so a hidden banner comes back without
    // waiting for a load.
    EXPECT_EQ(harness.Log().Count("[Ads.Admob.Banner] Show Start."), 2u);
    ASSERT_TRUE(Until([&] { return !Presenter().VisibleBanners().empty(); }));
    EXPECT_TRUE(harness.Log().Contains("[Ads.Admob.Banner] OnAdOpened..."));

    // Unlike hiding, destroying drops the view itself, so the height falls to 0 and the presenter
    // is empty without another frame.
    admob->DestroyBanner();
    EXPECT_FALSE(admob->BannerView());
    EXPECT_FLOAT_EQ(admob->BannerHeight(), 0);
    EXPECT_TRUE(Presenter().VisibleBanners().empty());
}

TEST_F(AdsAdmobTest, FailedBannerRetriesAfterTwoSecondsAndForgetsTheWaitToShow) {
    settings.units["banner-unit"].fillRate = 0;
    Start();
    admob->ShowBanner();
    ASSERT_TRUE(FailLoads("Banner", 1));
    EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Error,
                                       "[Ads.Admob.Banner] OnAdFailedToLoad: No fill."));
    const auto failures = timed.TimesOf("Banner] OnAdFailedToLoad");
    const auto loads = timed.TimesOf("Banner] Request starting...");
    ASSERT_GE(loads.size(), 2u);
    // `loads[1]` is the retry that follows `failures[0]`. The tolerance of two steps allows for
    // work that is only noticed on a frame.
    EXPECT_NEAR(loads[1] - failures[0], 2.0, 2 * Engine::Harness::kStep);
    // The retry made a new view, which dropped the wait to show.
    EXPECT_FALSE(admob->WaitToShowBanner());
    EXPECT_FALSE(admob->IsBannerShowing());
}

}  // namespace
