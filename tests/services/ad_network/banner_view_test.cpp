/*
 * Follows banners from creation through loading, showing, hiding and clicking, checking both the
 * events they raise and what the built-in presenter has on screen. Each test adjusts the fixture's
 * settings before building its SDK, and Make wires the banner's events into one shared recorder.
 * Loading finishes on the SDK's worker thread, so tests wait for a number of events before
 * checking results. Visibility, by contrast, is checked directly after Show, Hide or Destroy
 * returns.
 */
#include "services/ad_network/banner_view.h"

#include <gtest/gtest.h>

#include "services/ad_network/ad_network_sdk.h"
#include "services/ad_network/headless_ad_presenter.h"
#include "services/ad_network/sample_unit_ids.h"
#include "tests/services/ad_network/event_recorder.h"

namespace {

using namespace Services::Ads;

// The handlers capture the fixture, so the recorder must outlive the SDK and its worker. It does,
// because each SDK is a local of the test body and is destroyed before the fixture's members.
class BannerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings.defaults.latencyMs = 1;
        m_settings.seed = 3;
        m_settings.screenWidth = 1280;
        m_settings.screenHeight = 720;
    }

    // Handlers are attached before the banner is returned, and so before a test can call LoadAd;
    // even an event raised at once is recorded. Codes and amounts go into the event text, so one
    // list comparison checks both order and values.
    std::shared_ptr<BannerView> Make(AdNetworkSdk& sdk, const std::string& unit,
                                     AdSize size = AdSize::Banner(),
                                     AdPosition position = AdPosition::Bottom) {
        auto banner = BannerView::Create(sdk, unit, size, position);
        banner->OnBannerAdLoaded.Add([this] { m_events.Record("loaded"); });
        banner->OnBannerAdLoadFailed.Add([this](const AdError& e) {
            m_events.Record("failed " + std::to_string(e.code) + " " + e.message);
        });
        banner->OnAdImpressionRecorded.Add([this] { m_events.Record("impression"); });
        banner->OnAdPaid.Add([this](const AdValue& v) {
            m_events.Record("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        });
        banner->OnAdClicked.Add([this] { m_events.Record("clicked"); });
        return banner;
    }

    AdNetworkSettings m_settings;
    EventRecorder m_events;
};

TEST_F(BannerViewTest, LoadedBannerShowsAtItsEdgeWithImpressionAndPaidOnTheWorker) {
    AdNetworkSdk sdk(m_settings);
    auto banner = Make(sdk, SampleUnitIds::Android().banner, AdSize::Banner(), AdPosition::Top);
    banner->LoadAd({});
    // Waits for three events, not one: the impression and the payment follow the load, and the
    // checks below need the complete sequence.
    ASSERT_TRUE(m_events.WaitFor(3));
    EXPECT_EQ(m_events.Names(),
              (std::vector<std::string>{"loaded", "impression", "paid 1500 USD"}));
    for (auto id : m_events.Threads()) EXPECT_EQ(id, sdk.WorkerThreadId());
    EXPECT_TRUE(banner->IsLoaded());
    EXPECT_TRUE(banner->IsVisible());
    const auto shown = sdk.BuiltInPresenter().VisibleBanners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].position, AdPosition::Top);
    EXPECT_EQ(shown[0].widthPx, 320);
    EXPECT_EQ(shown[0].heightPx, 50);
    EXPECT_TRUE(shown[0].testAd);
    EXPECT_TRUE(banner->GetResponseInfo().has_value());

    // The presenter finds the banner by its id, and the click comes back through the banner's own
    // event as the fourth entry.
    EXPECT_TRUE(sdk.BuiltInPresenter().ClickBanner(banner->Id()));
    ASSERT_TRUE(m_events.WaitFor(4));
    EXPECT_EQ(m_events.Names().back(), "clicked");
}

TEST_F(BannerViewTest, SizesInPixelsFollowTheSizeTableAndTheScreen) {
    struct Case {
        AdSize size;
        int screenW, screenH;
        double density;
        int width, height;
    };
    // Fixed sizes scale with density: 320x50 at density 2 gives 640x100. A smart banner takes the
    // full screen width, and its height steps with the screen's: 32 at 400, 50 at 720 and 90 at
    // 1080. The last row fits this after dividing by density: 1920 / 3 = 640 falls in the 50 step,
    // and 50 * 3 = 150 pixels.
    const Case cases[] = {
        {AdSize::Banner(), 1280, 720, 1.0, 320, 50},
        {AdSize::IABBanner(), 1280, 720, 1.0, 468, 60},
        {AdSize::Leaderboard(), 1280, 720, 1.0, 728, 90},
        {AdSize::MediumRectangle(), 1280, 720, 1.0, 300, 250},
        {AdSize::Banner(), 1280, 720, 2.0, 640, 100},
        {AdSize::SmartBanner(), 1280, 720, 1.0, 1280, 50},
        {AdSize::SmartBanner(), 800, 400, 1.0, 800, 32},
        {AdSize::SmartBanner(), 1920, 1080, 1.0, 1920, 90},
        {AdSize::SmartBanner(), 1080, 1920, 3.0, 1080, 150},
    };
    for (const auto& c : cases) {
        m_settings.screenWidth = c.screenW;
        m_settings.screenHeight = c.screenH;
        m_settings.density = c.density;
        AdNetworkSdk sdk(m_settings);
        auto banner = BannerView::Create(sdk, "u", c.size, AdPosition::Bottom);
        EXPECT_EQ(banner->GetWidthInPixels(), c.width) << c.screenW << "x" << c.screenH;
        EXPECT_EQ(banner->GetHeightInPixels(), c.height) << c.screenW << "x" << c.screenH;
    }
}

TEST_F(BannerViewTest, FailedLoadReportsTheConfiguredError) {
    // Indexing creates the banner entry with its other fields unset, so latency still comes from
    // the defaults.
    m_settings.formats[AdFormat::Banner].fillRate = 0.0;
    m_settings.formats[AdFormat::Banner].errorCode = 2;
    m_settings.formats[AdFormat::Banner].errorMessage = "Network error.";
    AdNetworkSdk sdk(m_settings);
    auto banner = Make(sdk, "unit");
    banner->LoadAd({});
    ASSERT_TRUE(m_events.WaitFor(1));
    EXPECT_EQ(m_events.Names()[0], "failed 2 Network error.");
    EXPECT_FALSE(banner->IsLoaded());
    EXPECT_TRUE(sdk.BuiltInPresenter().VisibleBanners().empty());
}

TEST_F(BannerViewTest, HiddenBannerStaysHiddenOnLoadUntilShown) {
    AdNetworkSdk sdk(m_settings);
    auto banner = Make(sdk, "unit");
    banner->Hide();
    banner->LoadAd({});
    // Only "loaded" is due here. The impression and payment are held back until the banner is
    // really on screen.
    ASSERT_TRUE(m_events.WaitFor(1));
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_TRUE(sdk.BuiltInPresenter().VisibleBanners().empty());
    banner->Show();
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(sdk.BuiltInPresenter().VisibleBanners().size(), 1u);
    ASSERT_TRUE(m_events.WaitFor(3));
    // Hiding and showing the same loaded ad again must not count a second impression or payment,
    // so the final list still has three entries.
    banner->Hide();
    banner->Show();
    banner->Destroy();
    EXPECT_TRUE(sdk.BuiltInPresenter().VisibleBanners().empty());
    EXPECT_EQ(m_events.Names(),
              (std::vector<std::string>{"loaded", "impression", "paid 1500 USD"}));
}

TEST_F(BannerViewTest, EmptyUnitIdFailsAsAnInvalidRequest) {
    AdNetworkSdk sdk(m_settings);
    auto banner = Make(sdk, "");
    banner->LoadAd({});
    ASSERT_TRUE(m_events.WaitFor(1));
    // Searching only at position 0 makes this a prefix test: the error code must be 1, while the
    // message wording stays free.
    EXPECT_EQ(m_events.Names()[0].rfind("failed 1 ", 0), 0u) << m_events.Names()[0];
}

}  // namespace
