/*
 * Runs full-screen and banner ads through the real SDK and the UI presenter inside a headless UI
 * harness. A test loads an ad, shows it, steps a frame so the presenter can build its widgets
 * under AdOverlay, then finds and taps those widgets by path. What the SDK reports back is
 * gathered in an event recorder, and tests wait for the expected number of events before comparing
 * their order. Fixed screen size, reward and countdown settings make positions and texts
 * predictable.
 */
#include "services/ad_network/ui_ad_presenter.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/io/url_opener.h"
#include "engine/ui/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"
#include "services/ad_network/ad_network_sdk.h"
#include "services/ad_network/banner_view.h"
#include "services/ad_network/full_screen_ads.h"
#include "tests/services/ad_network/event_recorder.h"
#include "tests/support/grown_up_gate.h"

// The UI's widgets are named unqualified: they live in Engine or in Engine::UI.
namespace Engine::UI {}

namespace {

using namespace Services::Ads;
using namespace Engine;
using namespace Engine::UI;

// A missing object or text component comes back as marker text, so a failed comparison prints what
// was absent and the test doesn't crash on a null pointer.
std::string TextAt(Engine::UiHarness& harness, const std::string& path) {
    Engine::GameObject* object = harness.Find(path);
    if (!object) return "<missing " + path + ">";
    auto* text = object->GetComponent<Text>();
    return text ? text->text() : "<no text>";
}

class UiAdPresenterTest : public ::testing::Test {
protected:
    // The settings match what the tests expect: the screen is the harness's 1920 by 1080, and the
    // 2 stars and 5 seconds reappear in the rewarded tests. Recorded links are cleared so that
    // each test starts with an empty list.
    UiAdPresenterTest() {
        AdNetworkSettings settings;
        settings.defaults.latencyMs = 1;
        settings.seed = 5;
        settings.screenWidth = 1920;
        settings.screenHeight = 1080;
        settings.reward = {"stars", 2};
        settings.rewardCountdownSeconds = 5;
        m_sdk = std::make_unique<AdNetworkSdk>(settings);
        m_sdk->SetPresenter(&m_presenter);
        UrlOpener::SetRecording(true);
        UrlOpener::ClearRecorded();
    }
    // The presenter is detached first, so the SDK no longer points at it while shutting down. The
    // SDK is reset here because m_events is declared after it and would otherwise be destroyed
    // first, although ad handlers record into it.
    ~UiAdPresenterTest() override {
        m_sdk->SetPresenter(nullptr);
        m_sdk.reset();
    }

    // Turns the asynchronous load into a blocking call and returns null if no ad was delivered, so
    // callers assert on the result. The handlers are attached before the ad is returned, so the
    // events of a later Show can't be missed.
    template <class T>
    std::shared_ptr<T> Load(const std::string& unit) {
        EventRecorder done;
        std::shared_ptr<T> ad;
        T::Load(*m_sdk, unit, {}, [&](std::shared_ptr<T> loaded, auto) {
            // The ad is stored before the event is recorded: the recorder's lock then makes the
            // pointer visible to the waiting thread, which reads it as soon as it wakes.
            ad = loaded;
            done.Record("loaded");
        });
        EXPECT_TRUE(done.WaitFor(1));
        if (ad) {
            ad->OnAdClicked.Add([this] { m_events.Record("clicked"); });
            ad->OnAdFullScreenContentClosed.Add([this] { m_events.Record("closed"); });
            ad->OnAdFullScreenContentOpened.Add([this] { m_events.Record("opened"); });
        }
        return ad;
    }

    Engine::UiHarness m_harness{1, 1920, 1080};
    Testing::GrownUpGate m_grownUp;
    UiAdPresenter m_presenter;
    std::unique_ptr<AdNetworkSdk> m_sdk;
    EventRecorder m_events;
};

TEST_F(UiAdPresenterTest, InterstitialCoversTheGameUntilItsCloseButtonIsTapped) {
    // Set before the load, so the overlay's label reads on; the rewarded countdown test leaves it
    // unset and expects off.
    m_sdk->SetRequestConfiguration({TagForChildDirectedTreatment::True});
    auto ad = Load<InterstitialAd>("unit");
    ASSERT_TRUE(ad);
    ad->Show();
    m_harness.StepFrame();
    ASSERT_TRUE(m_harness.Find("AdOverlay/FullScreen/CloseButton"));
    EXPECT_EQ(TextAt(m_harness, "AdOverlay/FullScreen/ChildDirectedBox/ChildDirected"),
              "Child-directed ads: on");
    EXPECT_EQ(TextAt(m_harness, "AdOverlay/FullScreen/Creative/Title"), "Interstitial ad");
    EXPECT_FALSE(m_harness.Find("AdOverlay/FullScreen/CountdownBox"));

    EXPECT_TRUE(m_harness.Tap("AdOverlay/FullScreen/Creative"));
    EXPECT_TRUE(m_harness.Tap("AdOverlay/FullScreen/CloseButton"));
    m_harness.StepFrame();
    EXPECT_FALSE(m_harness.Find("AdOverlay/FullScreen"));
    // Waiting for the count comes first because an event may be recorded later than the tap that
    // caused it.
    ASSERT_TRUE(m_events.WaitFor(3));
    EXPECT_EQ(m_events.Names(), (std::vector<std::string>{"opened", "clicked", "closed"}));
}

// A child's tap on the creative asks a grown-up first; only a page that opened is the SDK's
// click, and the ad stays up either way.
TEST_F(UiAdPresenterTest, ACreativeTapOpensTheAdvertisersPageOnlyPastTheParentalGate) {
    auto ad = Load<InterstitialAd>("unit");
    ASSERT_TRUE(ad);
    ad->Show();
    m_harness.StepFrame();
    // The refused tap must still have asked once, yet open no page.
    m_grownUp.passes = false;
    EXPECT_TRUE(m_harness.Tap("AdOverlay/FullScreen/Creative"));
    EXPECT_EQ(m_grownUp.asked, 1);
    EXPECT_TRUE(UrlOpener::Recorded().empty());

    m_grownUp.passes = true;
    EXPECT_TRUE(m_harness.Tap("AdOverlay/FullScreen/Creative"));
    // The fixture leaves clickUrl alone, so a default-constructed settings object gives the
    // expected address.
    EXPECT_EQ(UrlOpener::Recorded(), std::vector<std::string>{AdNetworkSettings{}.clickUrl});
    ASSERT_TRUE(m_events.WaitFor(2));
    EXPECT_TRUE(m_harness.Find("AdOverlay/FullScreen"));
    EXPECT_TRUE(m_harness.Tap("AdOverlay/FullScreen/CloseButton"));
    ASSERT_TRUE(m_events.WaitFor(3));
    // A single click among the three events shows that the refused tap wasn't reported; otherwise
    // a second one would appear here.
    EXPECT_EQ(m_events.Names(), (std::vector<std::string>{"opened", "clicked", "closed"}));
}

// Back is the ad's close button while it is up (its close is allowed at once), and the game's
// own back listeners hear nothing until the ad is gone.
TEST_F(UiAdPresenterTest, BackClosesTheFullScreenAdAndNeverReachesTheGameBelow) {
    int gameBacks = 0;
    // Subscribed before any ad is shown, so a back press leaking past either overlay would be
    // counted.
    const auto listener = Input::back.Subscribe([&] { ++gameBacks; });
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        std::shared_ptr<FullScreenAd> ad;
        if (rewarded) {
            auto video = Load<RewardedAd>("unit");
            ASSERT_TRUE(video);
            video->Show(nullptr);
            ad = video;
        } else {
            auto inter = Load<InterstitialAd>("unit");
            ASSERT_TRUE(inter);
            inter->Show();
            ad = inter;
        }
        m_harness.StepFrame();
        ASSERT_TRUE(m_harness.Find("AdOverlay/FullScreen"));
        m_harness.Back();
        m_harness.StepFrame();
        EXPECT_FALSE(m_harness.Find("AdOverlay/FullScreen"));
        EXPECT_EQ(gameBacks, 0);
    }
    // Both passes record into the same m_events, two events each, hence four in total.
    ASSERT_TRUE(m_events.WaitFor(4));
    EXPECT_EQ(m_events.Names(), (std::vector<std::string>{"opened", "closed", "opened", "closed"}));
    // With no ad up, the same press raises the count from 0 to 1, which proves the listener was
    // connected throughout and the zeros above mean something.
    m_harness.Back();
    EXPECT_EQ(gameBacks, 1);
    // The listener captures a local variable by reference, so it must be gone before the test
    // returns.
    Input::back.Unsubscribe(listener);
}

TEST_F(UiAdPresenterTest, TheCloseButtonKeepsToTheSafeAreasCornerBesideANotch) {
    // A landscape phone with its notch on the right and a status bar at the top.
    Screen::SetSafeArea({0, 0, 1800, 1040});
    auto ad = Load<InterstitialAd>("unit");
    ASSERT_TRUE(ad);
    ad->Show();
    m_harness.StepFrame();
    const auto centre =
        Engine::UiHarness::ScreenPointOf(m_harness.Find("AdOverlay/FullScreen/CloseButton"));
    ASSERT_TRUE(centre);
    // 96 px square, 24 px in from the safe corner.
    EXPECT_NEAR(centre->x, 1800 - 24 - 48, 1.0f);
    // The expected centre is (1728, 968), 48 being half the button's side. Measured from the full
    // 1920 by 1080 screen it would be (1848, 1008), so ignoring the safe area fails both checks.
    EXPECT_NEAR(centre->y, 1040 - 24 - 48, 1.0f);
    EXPECT_TRUE(m_harness.Tap("AdOverlay/FullScreen/CloseButton"));
    m_harness.StepFrame();
    EXPECT_FALSE(m_harness.Find("AdOverlay/FullScreen"));
}

TEST_F(UiAdPresenterTest, RewardedCountdownRunsOnRealTimeAndGrantsBeforeTheClose) {
    auto ad = Load<RewardedAd>("unit");
    ASSERT_TRUE(ad);
    // The reward goes into the same recorder as the ad's own events, so the final comparison also
    // fixes its place between opened and closed. The cast to int prints the amount as a plain 2.
    ad->Show([this](const Reward& r) {
        m_events.Record("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
    });
    m_harness.StepFrame();
    const std::string countdown = "AdOverlay/FullScreen/CountdownBox/Countdown";
    EXPECT_EQ(TextAt(m_harness, countdown), "Reward in 5 s");
    m_harness.StepSeconds(2.5);
    // About 2.5 of the 5 seconds are left, and the label rounds up to 3.
    EXPECT_EQ(TextAt(m_harness, countdown), "Reward in 3 s");
    // Brings the total to about 5.5 seconds, past the end of the countdown.
    m_harness.StepSeconds(3.0);
    EXPECT_EQ(TextAt(m_harness, countdown), "Reward earned");
    EXPECT_EQ(TextAt(m_harness, "AdOverlay/FullScreen/ChildDirectedBox/ChildDirected"),
              "Child-directed ads: off");
    EXPECT_TRUE(m_harness.Tap("AdOverlay/FullScreen/CloseButton"));
    ASSERT_TRUE(m_events.WaitFor(3));
    EXPECT_EQ(m_events.Names(), (std::vector<std::string>{"opened", "reward stars 2", "closed"}));
}

TEST_F(UiAdPresenterTest, ClosingARewardedAdEarlyGivesNoReward) {
    auto ad = Load<RewardedAd>("unit");
    ASSERT_TRUE(ad);
    ad->Show([this](const Reward&) { m_events.Record("reward"); });
    m_harness.StepSeconds(1.0);
    EXPECT_TRUE(m_harness.Tap("AdOverlay/FullScreen/CloseButton"));
    // The ad was closed after 1 of its 5 seconds. Stepping 6 more passes the moment the reward
    // would have been due, so a countdown that outlived the close would show up.
    m_harness.StepSeconds(6.0);
    ASSERT_TRUE(m_events.WaitFor(2));
    // WaitFor only proves that at least two events arrived; the short pause gives a stray late one
    // time to be recorded before the exact comparison.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_events.Names(), (std::vector<std::string>{"opened", "closed"}));
}

// Tries both edges in two safe areas. Each pass has its own banner and recorders, so a click or
// impression from an earlier pass can't satisfy a wait.
TEST_F(UiAdPresenterTest, BannerSitsAtItsEdgeOfTheSafeAreaAndTapsReachTheSdk) {
    struct Case {
        const char* name;
        Engine::Rect safeArea;  // bottom-left origin
    };
    const Case cases[] = {
        {"whole screen", {0, 0, 1920, 1080}},
        {"notch on the left, home bar at the bottom", {100, 40, 1760, 1010}},
    };
    for (const Case& c : cases) {
        Screen::SetSafeArea(c.safeArea);
        for (AdPosition position : {AdPosition::Bottom, AdPosition::Top}) {
            SCOPED_TRACE(std::string(c.name) +
                         (position == AdPosition::Top ? ", top" : ", bottom"));
            auto banner = BannerView::Create(*m_sdk, "unit", AdSize::SmartBanner(), position);
            EventRecorder clicks, shown;
            banner->OnAdClicked.Add([&] { clicks.Record("clicked"); });
            banner->OnAdImpressionRecorded.Add([&] { shown.Record("impression"); });
            banner->LoadAd({});
            // The impression follows the presenter call, which the next frame applies.
            ASSERT_TRUE(shown.WaitFor(1));
            m_harness.StepFrame();
            // The banner's id is part of its widget name, so the lookup can only match the banner
            // of this pass.
            const std::string path = "AdOverlay/Banner_" + std::to_string(banner->Id());
            ASSERT_TRUE(m_harness.Find(path));
            const auto centre = Engine::UiHarness::ScreenPointOf(m_harness.Find(path));
            ASSERT_TRUE(centre);
            const float height = banner->GetHeightInPixels();
            EXPECT_EQ(height, 90.0f);
            const Engine::Rect& safe = c.safeArea;
            // For the notched case the centre is x = 100 + 880 = 980, with y = 40 + 45 = 85 at the
            // bottom and 40 + 1010 - 45 = 1005 at the top. On the whole screen the values are 960,
            // 45 and 1035.
            EXPECT_NEAR(centre->x, safe.x + safe.width / 2, 1.0f);
            EXPECT_NEAR(centre->y,
                        position == AdPosition::Bottom ? safe.y + height / 2
                                                       : safe.y + safe.height - height / 2,
                        1.0f);
            EXPECT_TRUE(m_harness.Tap(path));
            EXPECT_TRUE(clicks.WaitFor(1));
            // Like showing, hiding reaches the overlay on the next frame, so a step is needed
            // before the widget is looked up again.
            banner->Hide();
            m_harness.StepFrame();
            EXPECT_FALSE(m_harness.Find(path));
            banner->Destroy();
        }
    }
}

}  // namespace
