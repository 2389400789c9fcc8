/*
 * Drives the adapter's interstitial, rewarded and app open ads through a headless presenter that
 * stands for the user's clicks, skips and closes. The SDK raises its events on a worker thread;
 * the adapter carries them to the main thread, where stepped frames hand them to the caller. Calls
 * records what arrives and on which thread, and the log lines show the order inside the adapter.
 * Settings and configuration must be changed before Start, which builds the SDK and the adapter
 * from them, and an ad must be ready before it can be shown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/time.h"
#include "qor/admob/ads_admob.h"
#include "tests/qor/admob/ads_admob_fixture.h"

namespace {

using namespace Services::Ads;
using AdmobTesting::AdsAdmobFixture;

// What reached the caller, and whether it ran on the test's (main) thread.
struct Calls {
    std::vector<std::string> names;
    bool offMainThread = false;
    // Taken when the fixture is built, which happens on the thread that runs the test.
    std::thread::id main = std::this_thread::get_id();
    // The callback keeps a pointer to this object, so the object must stay in place for as long as
    // the adapter may still call it.
    std::function<void()> Named(std::string name) {
        return [this, name] { Record(name); };
    }
    // An interstitial's callback: records "true" or "false".
    std::function<void(bool)> Shown() {
        return [this](bool shown) { Record(shown ? "true" : "false"); };
    }
    void Record(const std::string& name) {
        // Once set, the flag stays set, even when a test clears the names between cases, so a
        // single call on another thread is enough to fail the check.
        if (std::this_thread::get_id() != main) offMainThread = true;
        names.push_back(name);
    }
};

class AdsAdmobFullScreenTest : public AdsAdmobFixture {
protected:
    // True when `expected` appear in this order among `lines` (other lines may sit between).
    static bool InOrder(const std::vector<std::string>& lines,
                        const std::vector<std::string>& expected) {
        // Counts the expected lines found so far. With lines A, X, B and expected A, B it goes 1,
        // 1, 2 and the answer is true; with lines B, A it stops at 1 and the answer is false.
        std::size_t next = 0;
        for (const std::string& line : lines) {
            // The bound is tested first, so nothing is read past the end once all are found. Lines
            // must match whole, not in part.
            if (next < expected.size() && line == expected[next]) ++next;
        }
        return next == expected.size();
    }
    // Steps frames until the SDK's worker has answered (wall-bounded).
    bool InterReady() { return Until([&] { return admob->HasInter(); }); }
    bool RewardReady() { return Until([&] { return admob->HasRewardVideo(); }); }
    // Returns at once if a name is already recorded, so a second wait needs the names cleared or a
    // count of its own.
    bool CalledBack() { return Until([&] { return !calls.names.empty(); }); }

    Calls calls;
};

TEST_F(AdsAdmobFullScreenTest, InterstitialEventsReachTheCallerOnlyThroughTheMainThreadQueue) {
    Start();
    ASSERT_TRUE(InterReady());
    // Stops game time so that the later check for 1 proves the adapter sets the scale back itself.
    Engine::Time::SetTimeScale(0);
    admob->ShowInterstitial(calls.Shown());
    ASSERT_TRUE(Presenter().CurrentFullScreen());
    EXPECT_TRUE(Presenter().CurrentFullScreen()->childDirected);
    // Waits for the impression before clicking and closing, so that the events come in the order
    // checked below.
    ASSERT_TRUE(Until([&] { return harness.Log().Contains("recorded an impression."); }));
    EXPECT_EQ(Engine::Time::timeScale(), 1);
    ASSERT_TRUE(Presenter().Click());
    ASSERT_TRUE(Presenter().Close());
    // The SDK raises the close on its worker; nothing reaches the caller between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(calls.names.empty());
    // Only now do frames run, and with them the queue that holds the callback.
    ASSERT_TRUE(CalledBack());
    EXPECT_EQ(calls.names, std::vector<std::string>{"true"});
    EXPECT_FALSE(calls.offMainThread);
    // The paid line has no closing bracket because whole lines are compared and the adapter's line
    // ends there.
    EXPECT_TRUE(
        InOrder(FormatLines("Interstitial"),
                {"Show start..", "Interstitial ad opening.", "OnAdOpened...",
                 "Interstitial ad recorded an impression.",
                 "Interstitial ad received a paid event. (currency: USD, value: 1500",
                 "Interstitial ad recorded a click.", "Interstitial ad closed.", "OnAdClosed."}));
    // The next one is loading already.
    ASSERT_TRUE(InterReady());
}

TEST_F(AdsAdmobFullScreenTest, InterstitialShowWithoutAnAdOrWhileBlocked) {
    Start();
    // No frame has run since Start, so no ad is ready. The callback runs inside the call and gets
    // true, while the blocked show further down gets false.
    admob->ShowInterstitial(calls.Shown());
    EXPECT_EQ(calls.names, std::vector<std::string>{"true"});
    EXPECT_TRUE(harness.Log().Contains("Show failed: ad not ready. Invoke callback."));
    ASSERT_TRUE(InterReady());

    admob->Config()->SetIsBlockAds(true);
    // An ad was ready a moment ago; the block alone makes the answer false.
    EXPECT_FALSE(admob->HasInter());
    admob->ShowInterstitial(calls.Shown());
    EXPECT_EQ(calls.names, (std::vector<std::string>{"true", "false"}));
    EXPECT_FALSE(Presenter().CurrentFullScreen());
}

TEST_F(AdsAdmobFullScreenTest, InterstitialThatCannotShowTellsTheCallerAndLoadsAgain) {
    // Loading still succeeds with this setting; only the show fails.
    settings.defaults.showError = true;
    Start();
    ASSERT_TRUE(InterReady());
    admob->ShowInterstitial(calls.Shown());
    ASSERT_TRUE(CalledBack());
    EXPECT_EQ(calls.names, std::vector<std::string>{"false"});
    EXPECT_TRUE(harness.Log().Contains("Interstitial ad failed to show with error: "));
    ASSERT_TRUE(InterReady());
}

TEST_F(AdsAdmobFullScreenTest, RewardedCallbacksArriveOnTheMainThreadInTheSdkOrder) {
    struct Case {
        const char* name;
        bool complete;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"watched to the end", true, {"success", "closed"}},
        {"skipped", false, {"closed"}},
    };
    Start();
    // Both cases share one adapter, so the second can start only because another video loads after
    // the first has closed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.names.clear();
        ASSERT_TRUE(RewardReady());
        admob->ShowRewardVideo(calls.Named("success"), calls.Named("closed"));
        // Completing grants the reward and then closes, while skipping only closes.
        ASSERT_TRUE(c.complete ? Presenter().Complete() : Presenter().Skip());
        ASSERT_TRUE(Until([&] { return !calls.names.empty() && calls.names.back() == "closed"; }));
        // Gives a late or repeated callback the chance to arrive before the names are compared.
        harness.StepFrames(5);
        EXPECT_EQ(calls.names, c.expected);
        EXPECT_FALSE(calls.offMainThread);
    }
    // Totals over both cases: one reward, from the video watched to the end, and two closes.
    EXPECT_EQ(harness.Log().Count("Here OnRewardEarnedReward"), 1u);
    EXPECT_EQ(harness.Log().Count("Here OnRewardClosed"), 2u);
    EXPECT_TRUE(InOrder(FormatLines("RewardedVideo"),
                        {"Show start...", "Rewarded ad opening.", "OnAdOpening...",
                         "Rewarded ad recorded an impression.",
                         "Rewarded ad received a paid event. (currency: USD, value: 1500",
                         "Rewarded ad granted a reward: 10", "OnEarnedReward successfully.",
                         "Rewarded ad closed.", "OnAdClosed."}));
}

TEST_F(AdsAdmobFullScreenTest, RewardedThatCannotShowClosesWithoutTheReward) {
    settings.defaults.showError = true;
    Start();
    ASSERT_TRUE(RewardReady());
    admob->ShowRewardVideo(calls.Named("success"), calls.Named("closed"));
    ASSERT_TRUE(CalledBack());
    // The caller still hears that the video is over, but success is never recorded.
    EXPECT_EQ(calls.names, std::vector<std::string>{"closed"});
    EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Error,
                                       "[Ads.Admob.RewardedVideo] OnAdFailedToShow: "));
    EXPECT_TRUE(harness.Log().Contains("Here OnRewardFailedToShow"));
}

TEST_F(AdsAdmobFullScreenTest, RewardedWithoutAnAdClosesAtOnceAndWhileBlockedGrantsAtOnce) {
    Start();
    admob->ShowRewardVideo(calls.Named("success"), calls.Named("closed"));
    EXPECT_EQ(calls.names, std::vector<std::string>{"closed"});
    EXPECT_TRUE(harness.Log().Contains("Show failed: ad not ready. Invoke onClosed callback."));

    // While blocked, success is called inside the call and closed is not, so a caller must not
    // count on closed following every show.
    admob->Config()->SetIsBlockAds(true);
    admob->ShowRewardVideo(calls.Named("success"), calls.Named("closed"));
    EXPECT_EQ(calls.names, (std::vector<std::string>{"closed", "success"}));
    EXPECT_TRUE(harness.Log().Contains("Here 1"));
}

TEST_F(AdsAdmobFullScreenTest, EveryLoadedRewardedVideoIsAnnouncedOnTheMainThread) {
    Start();
    // Subscribing after Start is early enough: no frame has run yet, so an announcement queued for
    // the main thread is still to come.
    admob->OnRewardAdLoaded.Subscribe([&] { calls.Record("loaded"); });
    ASSERT_TRUE(CalledBack());
    // Both callbacks may be null; the video still runs to its end and the next one is loaded.
    admob->ShowRewardVideo(nullptr, nullptr);
    ASSERT_TRUE(Presenter().Complete());
    // The second announcement belongs to the video loaded after the first was used up.
    ASSERT_TRUE(Until([&] { return calls.names.size() == 2; }));
    EXPECT_FALSE(calls.offMainThread);
}

TEST_F(AdsAdmobFullScreenTest, AppOpenAdLoadsShowsClosesAndLoadsAgain) {
    // The shared configuration leaves this format off, so the switch and the id are both set here.
    config.useAOA = true;
    config.aoaID = "aoa-unit";
    Start();
    // Shown before anything has loaded: the adapter logs an error and does not wait for the ad to
    // arrive.
    admob->ShowAppOpenAd(calls.Named("success"), calls.Named("closed"));
    EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Error, "App open ad is not ready yet."));
    ASSERT_TRUE(Until([&] { return admob->IsAOAAvailable(); }));
    EXPECT_TRUE(harness.Log().Contains("App open ad loaded with response : "));
    admob->ShowAppOpenAd(calls.Named("success"), calls.Named("closed"));
    EXPECT_TRUE(harness.Log().Contains("Showing app open ad."));
    ASSERT_TRUE(Presenter().Click());
    ASSERT_TRUE(Presenter().Close());
    ASSERT_TRUE(CalledBack());
    // Across both shows just one callback has been recorded by now, a success; closing the ad has
    // not called closed.
    EXPECT_EQ(calls.names, std::vector<std::string>{"success"});
    for (const char* line :
         {"App open ad full screen content opened.", "App open ad recorded an impression.",
          "App open ad paid 1500 USD.", "App open ad was clicked.",
          "App open ad full screen content closed."}) {
        EXPECT_TRUE(harness.Log().Contains(line)) << line;
    }
    ASSERT_TRUE(Until([&] { return admob->IsAOAAvailable(); }));
    // One load came from the setup and one after the close.
    EXPECT_EQ(harness.Log().Count("Loading the app open ad."), 2u);
}

TEST_F(AdsAdmobFullScreenTest, AppOpenAdThatFailsToLoadIsNotRetried) {
    config.useAOA = true;
    config.aoaID = "aoa-unit";
    // A fill rate of zero for this unit makes its requests end without an ad; units not listed
    // keep the defaults.
    settings.units["aoa-unit"].fillRate = 0;
    Start();
    ASSERT_TRUE(Until([&] { return harness.Log().Contains("app open ad failed to load"); }));
    EXPECT_TRUE(harness.Log().Contains(
        Engine::LogLevel::Error,
        "app open ad failed to load an ad with error : Code: 3, Message: No fill."));
    // A retry at any point in this minute would raise the count of loads to two.
    harness.StepSeconds(60);
    EXPECT_EQ(harness.Log().Count("Loading the app open ad."), 1u);
}

TEST_F(AdsAdmobFullScreenTest, PaidImpressionGoesToAnalyticsWithItsFiveParametersInOrder) {
    Start();
    const AdValue paid = Sdk().Settings().paid;
    // Reported before any rewarded video has loaded, which is why this event carries an empty
    // network name. The wait that follows lets one load, so the second event has the name.
    admob->HandleAdPaidEvent(paid, "inter-unit");
    ASSERT_TRUE(RewardReady());
    admob->HandleAdPaidEvent(paid, "reward-unit");

    const auto events = QorTesting::ServiceTestEnv::Analytics().Events();
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events) {
        EXPECT_EQ(event.name, "paid_ad_impression");
        ASSERT_EQ(event.parameters.size(), 5u);
        const char* names[] = {"valuemicros", "currency", "precision", "adunitid", "network"};
        // Compared by position, so a change in the order of the parameters fails as well as a
        // change of name.
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(event.parameters[i].name, names[i]);
        // std::get throws if the value holds another type, so these lines also fix the types:
        // 64-bit integers for the amount and precision, text for the currency.
        EXPECT_EQ(std::get<std::int64_t>(event.parameters[0].value), paid.valueMicros);
        EXPECT_EQ(std::get<std::string>(event.parameters[1].value), paid.currencyCode);
        EXPECT_EQ(std::get<std::int64_t>(event.parameters[2].value),
                  static_cast<std::int64_t>(paid.precision));
    }
    EXPECT_EQ(std::get<std::string>(events[0].parameters[3].value), "inter-unit");
    // The network is known once a rewarded video has loaded.
    EXPECT_EQ(std::get<std::string>(events[0].parameters[4].value), "");
    EXPECT_EQ(std::get<std::string>(events[1].parameters[4].value), "SpAds.Mediation.HouseAdapter");
    EXPECT_TRUE(harness.Log().Contains("<color=yellow>GA log:</color> paid_ad_impression"));
}

}  // namespace
