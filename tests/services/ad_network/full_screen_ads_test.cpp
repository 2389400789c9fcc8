/*
 * Covers the life of interstitial, rewarded and app-open ads: load, show, click, completion or
 * skip, expiry and destruction. LoadOne turns the asynchronous load into a blocking call, Watch
 * records an ad's events in order, and the tests then play the user by calling Click, Complete or
 * Skip on the built-in presenter. Ad events are raised on the SDK's worker thread, so tests wait
 * for an expected count before comparing. An ad can be shown once, and several tests pin down who
 * keeps it alive while it is on screen.
 */
#include "services/ad_network/full_screen_ads.h"

#include <gtest/gtest.h>

#include "services/ad_network/ad_network_sdk.h"
#include "services/ad_network/headless_ad_presenter.h"
#include "services/ad_network/sample_unit_ids.h"
#include "tests/services/ad_network/event_recorder.h"

namespace {

using namespace Services::Ads;
using namespace std::chrono_literals;

// Tests change m_settings before constructing their SDK. The SDK is a local, so it is gone before
// the recorder its handlers write to.
class FullScreenAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings.defaults.latencyMs = 1;
        m_settings.seed = 11;
    }

    // Loads one ad of type T, waiting (bounded) for the completion.
    template <class T>
    std::shared_ptr<T> LoadOne(AdNetworkSdk& sdk, const std::string& unit,
                               std::optional<AdError>* error = nullptr) {
        // The callback writes to these locals by reference, so the function must not return before
        // it has run. The recorder's lock also makes both results visible to this thread once the
        // wait succeeds.
        EventRecorder done;
        std::shared_ptr<T> ad;
        std::optional<AdError> failure;
        T::Load(sdk, unit, {}, [&](std::shared_ptr<T> loaded, std::optional<AdError> e) {
            ad = loaded;
            failure = e;
            done.Record("done");
        });
        EXPECT_TRUE(done.WaitFor(1));
        // Overwritten by each load, so it names the thread of the latest one. If nothing arrived
        // within the wait, at() throws instead of reading an empty list.
        m_loadThread = done.Threads().at(0);
        if (error) *error = failure;
        return ad;
    }

    // Call this before Show, or the opening events may be raised with no handler attached. The
    // handlers capture the fixture, not the ad, so they don't extend the ad's life.
    void Watch(FullScreenAd& ad) {
        ad.OnAdFullScreenContentOpened.Add([this] { m_events.Record("opened"); });
        ad.OnAdImpressionRecorded.Add([this] { m_events.Record("impression"); });
        ad.OnAdPaid.Add(
            [this](const AdValue& v) { m_events.Record("paid " + std::to_string(v.valueMicros)); });
        ad.OnAdClicked.Add([this] { m_events.Record("clicked"); });
        ad.OnAdFullScreenContentClosed.Add([this] { m_events.Record("closed"); });
        ad.OnAdFullScreenContentFailed.Add(
            [this](const AdError& e) { m_events.Record("failed " + std::to_string(e.code)); });
    }

    AdNetworkSettings m_settings;
    EventRecorder m_events;
    std::thread::id m_loadThread;
};

TEST_F(FullScreenAdsTest, LoadCompletesOnTheWorkerAfterTheUnitLatency) {
    // The unit's 120 ms replaces the 1 ms default. Only a lower bound is checked below, since a
    // busy machine can add delay but must not shorten it.
    m_settings.units["slow-unit"].latencyMs = 120;
    AdNetworkSdk sdk(m_settings);
    const auto start = std::chrono::steady_clock::now();
    auto ad = LoadOne<InterstitialAd>(sdk, "slow-unit");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 120ms);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    EXPECT_EQ(m_loadThread, sdk.WorkerThreadId());
    EXPECT_NE(m_loadThread, std::this_thread::get_id());
    EXPECT_EQ(ad->GetResponseInfo().mediationAdapterClassName, "SpAds.Mediation.HouseAdapter");
}

TEST_F(FullScreenAdsTest, FillRateAndErrorCodesComeFromTheSettings) {
    // In order: fill rate, latency, error code, error message, forced show error. Empty entries
    // fall through to the next layer, so latency stays at 1 ms.
    m_settings.formats[AdFormat::Rewarded] = {0.0, std::nullopt, 2, "Network error.", {}};
    m_settings.units["half"] = {0.5, {}, {}, {}, {}};
    AdNetworkSdk sdk(m_settings);
    std::optional<AdError> error;
    EXPECT_FALSE(LoadOne<RewardedAd>(sdk, "any", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 2);
    EXPECT_EQ(error->message, "Network error.");
    // The same unit id fills as an interstitial, which shows that the zero fill rate is tied to
    // the rewarded format and not to the unit.
    EXPECT_TRUE(LoadOne<InterstitialAd>(sdk, "any"));

    // At a rate of 0.5, about 20 of 40 loads should fill. The wide limits, 6 to 34, reject a rate
    // treated as all or nothing without depending on the exact random sequence.
    int filled = 0;
    for (int i = 0; i < 40; ++i) filled += LoadOne<AppOpenAd>(sdk, "half") ? 1 : 0;
    EXPECT_GT(filled, 5);
    EXPECT_LT(filled, 35);
}

TEST_F(FullScreenAdsTest, CompletedRewardedAdGrantsTheRewardBeforeClosing) {
    m_settings.reward = {"stars", 3};
    m_settings.rewardCountdownSeconds = 4;
    AdNetworkSdk sdk(m_settings);
    auto ad = LoadOne<RewardedAd>(sdk, SampleUnitIds::Android().rewarded);
    ASSERT_TRUE(ad);
    Watch(*ad);
    // The reward has its own callback, passed to Show, and shares the recorder with the other
    // events so that its place in the order can be checked. The cast makes the amount read as "3",
    // without decimals.
    ad->Show([this](const Reward& r) {
        m_events.Record("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
    });
    // Showing uses the ad up at once, while it is still on screen and before it is completed.
    EXPECT_FALSE(ad->CanShowAd());
    const auto shown = sdk.BuiltInPresenter().CurrentFullScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->format, AdFormat::Rewarded);
    EXPECT_EQ(shown->rewardCountdownSeconds, 4);
    EXPECT_EQ(shown->reward.amount, 3);
    EXPECT_TRUE(shown->testAd);
    EXPECT_EQ(shown->title.rfind("Test Ad", 0), 0u);

    EXPECT_TRUE(sdk.BuiltInPresenter().Click());
    EXPECT_TRUE(sdk.BuiltInPresenter().Complete());
    // Three events come from opening, one from the click and two from completion. The reward has
    // to arrive before the close, so an app that reacts to the close already knows about it.
    ASSERT_TRUE(m_events.WaitFor(6));
    EXPECT_EQ(m_events.Names(), (std::vector<std::string>{"opened", "impression", "paid 1500",
                                                          "clicked", "reward stars 3", "closed"}));
    for (auto id : m_events.Threads()) EXPECT_EQ(id, sdk.WorkerThreadId());
    EXPECT_FALSE(sdk.BuiltInPresenter().CurrentFullScreen());
}

TEST_F(FullScreenAdsTest, SkippedRewardedAdClosesWithoutReward) {
    AdNetworkSdk sdk(m_settings);
    auto ad = LoadOne<RewardedAd>(sdk, "unit");
    Watch(*ad);
    ad->Show([this](const Reward&) { m_events.Record("reward"); });
    EXPECT_TRUE(sdk.BuiltInPresenter().Skip());
    ASSERT_TRUE(m_events.WaitFor(4));
    // The wait ends as soon as four events exist, so this pause gives a wrongly granted reward
    // time to turn up before the exact comparison.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(m_events.Names(),
              (std::vector<std::string>{"opened", "impression", "paid 1500", "closed"}));
}

TEST_F(FullScreenAdsTest, SecondShowForcedShowErrorAndExpiryFailToShow) {
    struct Case {
        const char* name;
        bool showError;
        int expirySeconds;
        bool showTwice;
        int code;
    };
    // An expiry of -1 second makes the ad too old as soon as it is loaded. The second and third
    // rows never reach the screen, so their shown count is 0; in the first, only the first Show
    // counts.
    const Case cases[] = {
        {"shown twice", false, 3600, true, static_cast<int>(AdErrorCode::AdAlreadyUsed)},
        {"forced error", true, 3600, false, static_cast<int>(AdErrorCode::InternalError)},
        {"expired", false, -1, false, static_cast<int>(AdErrorCode::AdExpired)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.defaults.showError = c.showError;
        m_settings.adExpirySeconds = c.expirySeconds;
        // Lets the presenter finish a shown ad by itself. The "shown twice" case therefore yields
        // two events, the close of the first show and the failure of the second, while the others
        // yield just the failure.
        m_settings.headlessAuto = HeadlessAuto::Complete;
        AdNetworkSdk sdk(m_settings);
        EventRecorder events;
        auto ad = LoadOne<InterstitialAd>(sdk, "unit");
        ASSERT_TRUE(ad);
        ad->OnAdFullScreenContentFailed.Add(
            [&](const AdError& e) { events.Record("failed " + std::to_string(e.code)); });
        ad->OnAdFullScreenContentClosed.Add([&] { events.Record("closed"); });
        ad->Show();
        if (c.showTwice) ad->Show();
        ASSERT_TRUE(events.WaitFor(c.showTwice ? 2 : 1));
        EXPECT_EQ(events.Names().back(), "failed " + std::to_string(c.code));
        EXPECT_EQ(sdk.BuiltInPresenter().FullScreenShownCount(), c.showTwice ? 1 : 0);
    }
}

// The app replaces its reference with the next loaded ad while one is still on screen; the
// ad on screen must still report its close, or the caller's close callback never comes.
TEST_F(FullScreenAdsTest, AdOnScreenStillClosesAfterTheAppDroppedItsReference) {
    AdNetworkSdk sdk(m_settings);
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        SCOPED_TRACE(AdFormatName(format));
        EventRecorder events;
        std::shared_ptr<FullScreenAd> ad;
        if (format == AdFormat::Interstitial) {
            auto inter = LoadOne<InterstitialAd>(sdk, "unit");
            ASSERT_TRUE(inter);
            inter->Show();
            ad = inter;
        } else {
            auto rewarded = LoadOne<RewardedAd>(sdk, "unit");
            ASSERT_TRUE(rewarded);
            rewarded->Show([&](const Reward&) { events.Record("reward"); });
            ad = rewarded;
        }
        // Attaching after Show is fine for these two, because nothing closes or clicks the ad
        // until the presenter calls below.
        ad->OnAdFullScreenContentClosed.Add([&] { events.Record("closed"); });
        ad->OnAdClicked.Add([&] { events.Record("clicked"); });
        // This is the test's last reference, as the typed pointer ended with its block. From here
        // the ad lives only if the SDK side holds it while it is on screen.
        ad.reset();
        EXPECT_TRUE(sdk.BuiltInPresenter().Click());
        EXPECT_TRUE(sdk.BuiltInPresenter().Complete());
        // A rewarded ad adds its reward to the click and the close.
        const std::size_t expected = format == AdFormat::Rewarded ? 3 : 2;
        ASSERT_TRUE(events.WaitFor(expected));
        EXPECT_EQ(events.Names().back(), "closed");
    }
}

TEST_F(FullScreenAdsTest, DestroyedSdkLetsGoOfTheAdLeftOnScreen) {
    // Observes the ad without keeping it alive. In the inner block the test's pointer is destroyed
    // first and the SDK after it, so an expired watch means that the SDK released its own hold and
    // no reference cycle is left. Tearing down is not a close, so no event is expected.
    std::weak_ptr<InterstitialAd> watch;
    {
        AdNetworkSdk sdk(m_settings);
        auto ad = LoadOne<InterstitialAd>(sdk, "unit");
        ASSERT_TRUE(ad);
        ad->OnAdFullScreenContentClosed.Add([this] { m_events.Record("closed"); });
        ad->Show();
        watch = ad;
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(m_events.Names().empty());
}

TEST_F(FullScreenAdsTest, DestroyedAdRaisesNothingMore) {
    AdNetworkSdk sdk(m_settings);
    auto ad = LoadOne<InterstitialAd>(sdk, "unit");
    Watch(*ad);
    ad->Destroy();
    EXPECT_FALSE(ad->CanShowAd());
    // Unlike a second Show on a used ad, showing a destroyed one doesn't even raise a failure.
    // With no event to wait for, the test can only pause and then check that nothing came.
    ad->Show();
    std::this_thread::sleep_for(30ms);
    EXPECT_TRUE(m_events.Names().empty());
    EXPECT_EQ(sdk.BuiltInPresenter().FullScreenShownCount(), 0);
}

TEST_F(FullScreenAdsTest, SampleUnitIdsAreDistinctPerFormatAndPlatform) {
    std::set<std::string> ids;
    for (const SampleUnitIds* p : {&SampleUnitIds::Android(), &SampleUnitIds::Ios()}) {
        for (const char* id :
             {p->appId, p->banner, p->interstitial, p->rewarded, p->appOpen, p->native}) {
            EXPECT_TRUE(SampleUnitIds::IsSample(id));
            ids.insert(id);
        }
    }
    // Two platforms with six ids each give 12. The set drops duplicates, so one id shared between
    // formats or platforms would lower the count.
    EXPECT_EQ(ids.size(), 12u);
    EXPECT_FALSE(SampleUnitIds::IsSample("my-real-unit"));
}

}  // namespace
