/*
 * Runs the SDK object through initialization, child-directed tagging, metadata storage and
 * presenter replacement. Tests with asynchronous work start it from the test thread, let the
 * callback run on the SDK's worker, and block on an EventRecorder until it reports. What was shown
 * is then read from the built-in presenter, or from one the test supplies. Callbacks write to
 * locals by reference, so the wait has to succeed before those locals are read or go out of scope.
 */
#include "services/ad_network/ad_network_sdk.h"

#include <gtest/gtest.h>

#include "services/ad_network/full_screen_ads.h"
#include "services/ad_network/headless_ad_presenter.h"
#include "tests/services/ad_network/event_recorder.h"

namespace {

using namespace Services::Ads;

// One-millisecond latencies keep each wait short, and the fixed seed keeps the SDK's random draws
// the same from run to run.
AdNetworkSettings FastSettings() {
    AdNetworkSettings s;
    s.initializeLatencyMs = 1;
    s.defaults.latencyMs = 1;
    s.seed = 7;
    return s;
}

TEST(AdNetworkSdk, InitializeListsEveryAdapterOnTheWorkerThread) {
    AdNetworkSettings s = FastSettings();
    s.adapters = {{"A.Ready", {AdapterState::Ready, "", 2}},
                  {"B.Broken", {AdapterState::NotReady, "timeout", 3}}};
    AdNetworkSdk sdk(s);
    EventRecorder events;
    InitializationStatus seen;
    sdk.Initialize([&](const InitializationStatus& status) {
        // Stored before Record, whose lock orders this write ahead of WaitFor's return, so the
        // test thread can read the map without a lock of its own.
        seen = status;
        events.Record("initialized");
    });
    ASSERT_TRUE(events.WaitFor(1));
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(events.Threads()[0], sdk.WorkerThreadId());
    EXPECT_NE(events.Threads()[0], std::this_thread::get_id());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen["A.Ready"].state, AdapterState::Ready);
    EXPECT_EQ(seen["B.Broken"].state, AdapterState::NotReady);
    EXPECT_EQ(seen["B.Broken"].description, "timeout");
    EXPECT_STREQ(AdapterStateName(seen["B.Broken"].state), "NotReady");
}

TEST(AdNetworkSdk, ChildDirectedStateComesFromTheTagOrTheMediationMetaData) {
    struct Case {
        TagForChildDirectedTreatment tag;
        bool metaData;
        bool expected;
    };
    // Either source is enough: in the last row the metadata makes the ad child-directed although
    // the tag says False.
    const Case cases[] = {
        {TagForChildDirectedTreatment::Unspecified, false, false},
        {TagForChildDirectedTreatment::False, false, false},
        {TagForChildDirectedTreatment::True, false, true},
        {TagForChildDirectedTreatment::False, true, true},
    };
    for (const auto& c : cases) {
        AdNetworkSdk sdk(FastSettings());
        sdk.SetRequestConfiguration({c.tag});
        if (c.metaData) {
            sdk.SetMediationMetaData("partner", "is_deviceid_optout", "true");
            sdk.SetMediationMetaData("partner", "is_child_directed", "true");
        }
        EXPECT_EQ(sdk.GetRequestConfiguration().tagForChildDirectedTreatment, c.tag);
        EventRecorder events;
        std::shared_ptr<InterstitialAd> ad;
        InterstitialAd::Load(sdk, "unit", {}, [&](auto loaded, auto) {
            ad = loaded;
            events.Record("loaded");
        });
        ASSERT_TRUE(events.WaitFor(1));
        // A failed load also records "loaded", with a null ad, so the event alone doesn't prove
        // success.
        ASSERT_TRUE(ad);
        ad->Show();
        const auto shown = sdk.BuiltInPresenter().CurrentFullScreen();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->childDirected, c.expected);
    }
}

TEST(AdNetworkSdk, KeepsMetaDataAndTheIosPauseOption) {
    AdNetworkSdk sdk(FastSettings());
    sdk.SetMediationMetaData("partner", "is_deviceid_optout", "true");
    sdk.SetMediationMetaData("partner", "is_child_directed", "true");
    EXPECT_EQ(sdk.MediationMetaData("partner"),
              (std::map<std::string, std::string>{{"is_child_directed", "true"},
                                                  {"is_deviceid_optout", "true"}}));
    EXPECT_TRUE(sdk.MediationMetaData("other").empty());
    EXPECT_FALSE(sdk.IOSAppPauseOnBackground());
    sdk.SetiOSAppPauseOnBackground(true);
    EXPECT_TRUE(sdk.IOSAppPauseOnBackground());
}

TEST(AdNetworkSdk, ASetPresenterReplacesTheBuiltInOne) {
    AdNetworkSdk sdk(FastSettings());
    HeadlessAdPresenter mine;
    sdk.SetPresenter(&mine);
    EventRecorder events;
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::Load(sdk, "unit", {}, [&](auto loaded, auto) {
        ad = loaded;
        events.Record("loaded");
    });
    ASSERT_TRUE(events.WaitFor(1));
    ad->Show();
    EXPECT_EQ(mine.FullScreenShownCount(), 1);
    EXPECT_EQ(sdk.BuiltInPresenter().FullScreenShownCount(), 0);
    // The SDK was given a plain pointer to a local that is declared after it and so destroyed
    // before it; detaching here keeps that pointer from outliving the presenter.
    sdk.SetPresenter(nullptr);
}

}  // namespace
