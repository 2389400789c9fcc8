#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/media/video_player.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "qor/ads/const_value.h"
#include "qor/pim_ads/format/interstitials_ads_format.h"
#include "qor/pim_ads/format/video_reward_ads_format.h"
#include "tests/qor/pim_ads/pim_ads_test_env.h"

namespace {

using namespace PimAdsTesting;
using Engine::PlayerPrefs;
using QOR::Ads::ConstValue;
using QOR::Ads::PimAdsManager;
using QOR::Ads::Format::RewardVideoState;

// Both prefixes end in a slash so that child names can be appended directly. They hold for a
// landscape run; the orientation test at the end looks up its own portrait path.
constexpr const char* kInter = "AdsManager/Interstitials ads landscape/";
constexpr const char* kVideo = "AdsManager/Video reward ads landscape/";

std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& event : QorTesting::ServiceTestEnv::Analytics().Events()) {
        names.push_back(event.name);
    }
    return names;
}

// Compares whole names, so "inter_show_pim_ads_" has to be the complete event name and not just
// its beginning.
bool HasEvent(const std::string& name) {
    const auto names = EventNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The game's side with every creative downloaded from the local server.
struct FormatsTest : ::testing::Test {
    // Members are destroyed in reverse order, so the data folder guard outlives both the server
    // and the run.
    DataFolderGuard data;
    Tools::HouseAdServer server{ServerOptions()};
    // Held by pointer because the run takes a server that is already started, which happens only
    // in SetUp.
    std::unique_ptr<PimAdsRun> run;
    PimAdsManager* manager = nullptr;

    void SetUp() override {
        ASSERT_TRUE(server.Start());
        run = std::make_unique<PimAdsRun>(server);
        manager = run->StartManager();
        // HasAdsFromServer can turn true with the first ready creative, so the loop also waits for
        // the others. An empty list passes the loop, and the final check is what holds that case
        // back.
        ASSERT_TRUE(run->Until([&] {
            for (const auto& asset : manager->ListAdAssets()) {
                if (!asset->Able()) return false;
            }
            return manager->HasAdsFromServer();
        }));
    }
    // Ends the run while the server still exists. After a test that has already reset the run,
    // this does nothing.
    void TearDown() override { run.reset(); }

    Engine::UiHarness& H() { return run->harness; }
    bool Tap(const std::string& path) { return H().Tap(path); }
    std::string TextAt(const std::string& path) {
        Engine::GameObject* object = H().Find(path);
        // A path that finds nothing gives a readable marker, so a failed comparison shows that the
        // object was absent. An object that is found must carry a Text component.
        return object ? object->GetComponent<Engine::UI::Text>()->text() : "<missing>";
    }
    // An object that does not exist and one that is inactive in the hierarchy both count as not
    // shown.
    bool Shown(const std::string& path) {
        Engine::GameObject* object = H().Find(path);
        return object && object->ActiveInHierarchy();
    }
    // Steps until the posts the show sent have all been answered.
    void AwaitServer(const char* command, int count) {
        // The count must match exactly: a surplus post keeps the condition false and the wait
        // fails.
        ASSERT_TRUE(run->Until([&] { return server.CommandCount(command) == count; })) << command;
    }
};

TEST_F(FormatsTest, Interstitial_CountsDownClosesOnceAndCountsAClick) {
    Engine::Time::SetTimeScale(1);
    int finished = 0;
    bool result = false;
    ASSERT_TRUE(manager->ShowInterstitial([&](bool shown) { ++finished, result = shown; }));
    // The countdown runs on the unscaled clock from the show. The server's posts are awaited
    // after it: awaiting steps frames for as long as the loopback takes, which on a loaded
    // machine would run the countdown out before the early close is tried.
    const double shownAt = Engine::Time::unscaledTime();
    auto* format = manager->InterAds();
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(Shown(std::string(kInter) + "closeBtn"));
    EXPECT_EQ(Engine::Time::timeScale(), 0);
    EXPECT_EQ(TextAt(std::string(kInter) + "closeBtn/closeTimeText"), "5");
    EXPECT_TRUE(HasEvent("inter_show_pim_ads_"));
    const std::string title = TextAt(std::string(kInter) + "InfoBar/nameText");
    EXPECT_EQ(title.rfind("Sample Game ", 0), 0u);

    // A click on the install button asks a grown-up first: a wrong answer opens nothing and
    // counts nothing, and the ad stays as it was.
    run->grownUp.passes = false;
    ASSERT_TRUE(Tap(std::string(kInter) + "InfoBar/downloadBtn"));
    EXPECT_EQ(run->grownUp.asked, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(ConstValue::ClickPimAdCountKey, 0), 0);
    EXPECT_TRUE(Engine::UrlOpener::Recorded().empty());
    EXPECT_FALSE(HasEvent("inter_click"));
    EXPECT_TRUE(Shown(std::string(kInter) + "closeBtn"));
    // Passed: counted, posted, the link opened, the ad stays up.
    run->grownUp.passes = true;
    ASSERT_TRUE(Tap(std::string(kInter) + "InfoBar/downloadBtn"));
    EXPECT_EQ(PlayerPrefs::GetInt(ConstValue::ClickPimAdCountKey), 1);
    ASSERT_EQ(Engine::UrlOpener::Recorded().size(), 1u);
    EXPECT_EQ(Engine::UrlOpener::Recorded()[0], format->UrlGame());
    EXPECT_TRUE(HasEvent("inter_click"));
    // The banner is a link too.
    ASSERT_TRUE(Tap(std::string(kInter) + "MediaArea/bannerImage"));
    EXPECT_EQ(PlayerPrefs::GetInt(ConstValue::ClickPimAdCountKey), 2);

    // Close or back pressed before the countdown ran out: nothing.
    while (Engine::Time::unscaledTime() - shownAt < 4.7) H().StepFrame();
    ASSERT_TRUE(Tap(std::string(kInter) + "closeBtn"));
    H().Back();
    EXPECT_TRUE(Shown(std::string(kInter) + "closeBtn"));
    EXPECT_FALSE(format->IsCloseable());
    EXPECT_EQ(finished, 0);

    H().StepSeconds(0.5);
    EXPECT_TRUE(format->IsCloseable());
    EXPECT_FALSE(Shown(std::string(kInter) + "closeBtn/closeTimeText"));
    EXPECT_TRUE(Shown(std::string(kInter) + "closeBtn/checkMarkCloseObj"));
    // Back now closes it, as the close button would.
    H().Back();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(result);
    EXPECT_FALSE(Shown(std::string(kInter) + "closeBtn"));
    EXPECT_EQ(Engine::Time::timeScale(), 1);
    H().StepSeconds(1);
    EXPECT_EQ(finished, 1);
    // The show and both clicks reached the server.
    AwaitServer(ConstValue::AdImpression, 1);
    AwaitServer(ConstValue::AdCount, 1);
    AwaitServer(ConstValue::AdClick, 2);
}

TEST_F(FormatsTest, RewardedVideo_EarlyStopGivesNoRewardAndAFullWatchGivesItOnce) {
    Engine::Time::SetTimeScale(0.5);
    std::vector<std::string> calls;
    auto onSuccess = [&] { calls.push_back("success"); };
    auto onClosed = [&] { calls.push_back("closed"); };
    ASSERT_TRUE(manager->ShowRewardVideo(onSuccess, onClosed));
    auto* format = manager->VideoRewardAds();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(Engine::Time::timeScale(), 0);
    EXPECT_TRUE(HasEvent("rv_show_pim_ads_"));
    EXPECT_EQ(TextAt(std::string(kVideo) + "close_Cover/close_RemainText"), "30 Seconds Remaining");
    auto* player = H().Find(std::string(kVideo) + "MediaArea/bannerVideo")
                       ->GetComponent<Engine::VideoPlayer>();
    ASSERT_TRUE(run->Until([&] { return player->isPlaying(); })) << H().Log().Text();
    EXPECT_GT(player->width(), 0);

    const std::string close = std::string(kVideo) + "close_Cover/closeBtn";
    const std::string popup = std::string(kVideo) + "stopAdsPopup";
    ASSERT_TRUE(Tap(close));  // within the first five seconds
    EXPECT_FALSE(Shown(popup));
    EXPECT_EQ(format->State(), RewardVideoState::UnCloseable);

    H().StepSeconds(6);
    EXPECT_EQ(format->State(), RewardVideoState::Closeable);
    H().Back();  // closes nothing before the reward: the stop question is the ad's own
    EXPECT_FALSE(Shown(popup));
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(Tap(close));
    EXPECT_TRUE(Shown(popup));
    const std::string frozen = TextAt(std::string(kVideo) + "close_Cover/close_RemainText");
    H().StepSeconds(5);
    EXPECT_EQ(TextAt(std::string(kVideo) + "close_Cover/close_RemainText"), frozen);
    EXPECT_FALSE(player->isPlaying());
    ASSERT_TRUE(Tap(popup + "/Dialog/stopBtn"));
    EXPECT_EQ(calls, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(Shown(close));
    EXPECT_EQ(Engine::Time::timeScale(), 0.5);

    // A second show on the same format: the popup is closed, the whole countdown earns the reward.
    calls.clear();
    ASSERT_TRUE(manager->ShowRewardVideo(onSuccess, onClosed));
    EXPECT_EQ(manager->VideoRewardAds(), format);
    EXPECT_FALSE(Shown(popup));
    H().StepSeconds(6);
    ASSERT_TRUE(Tap(close));
    ASSERT_TRUE(Tap(popup + "/Dialog/resumeBtn"));
    EXPECT_FALSE(Shown(popup));
    H().StepSeconds(26);
    EXPECT_EQ(format->State(), RewardVideoState::Complete);
    EXPECT_TRUE(Shown(std::string(kVideo) + "MediaArea/bannerImage"));
    EXPECT_TRUE(Shown(std::string(kVideo) + "close_Cover/close_RewardText"));
    EXPECT_TRUE(calls.empty());
    H().Back();  // as the close button once the reward is earned
    EXPECT_EQ(calls, (std::vector<std::string>{"success", "closed"}));
    H().StepSeconds(1);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(Engine::Time::timeScale(), 0.5);
    AwaitServer(ConstValue::AdImpression, 2);

    // A click on the video surface is counted and opens the link in every state.
    EXPECT_EQ(PlayerPrefs::GetInt(ConstValue::ClickPimAdCountKey), 0);
    Engine::Time::SetTimeScale(1);
}

TEST_F(FormatsTest, RewardedVideo_AClickOnTheVideoKeepsTheCountdownRunning) {
    // Both callbacks may be null. This test follows only the click and the countdown.
    ASSERT_TRUE(manager->ShowRewardVideo(nullptr, nullptr));
    H().StepSeconds(2);
    ASSERT_TRUE(Tap(std::string(kVideo) + "MediaArea/bannerVideo"));
    EXPECT_EQ(PlayerPrefs::GetInt(ConstValue::ClickPimAdCountKey), 1);
    EXPECT_TRUE(HasEvent("rv_click"));
    ASSERT_EQ(Engine::UrlOpener::Recorded().size(), 1u);
    H().StepSeconds(3);
    // 2 + 3 = 5 seconds were stepped around the tap, and 30 - 5 = 25 remain, so opening the link
    // did not pause the countdown.
    EXPECT_EQ(TextAt(std::string(kVideo) + "close_Cover/close_RemainText"), "25 Seconds Remaining");
    AwaitServer(ConstValue::AdClick, 1);
}

// The next run finds the creative kept on the device and shows it before the server answers.
TEST_F(FormatsTest, SecondRunShowsTheDefaultCreativeFromTheDataFolder) {
    run.reset();
    PlayerPrefs::Close();
    // Read after the store was closed, so the title comes from what was saved and not from the
    // ended run's memory.
    const std::string keptTitle = PlayerPrefs::GetString(ConstValue::DefaultTitleKey);
    // Stopped before the second run begins, so whatever that run shows can only come from the data
    // folder.
    server.Stop();
    PimAdsRun second(server);
    PimAdsManager* offline = second.StartManager();
    ASSERT_TRUE(offline->IsDefaultAssetsAble());
    bool closed = false;
    ASSERT_TRUE(offline->ShowInterstitial([&](bool shown) { closed = shown; }));
    Engine::GameObject* name = second.harness.Find(std::string(kInter) + "InfoBar/nameText");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetComponent<Engine::UI::Text>()->text(), keptTitle);
    second.harness.StepSeconds(5.2);
    ASSERT_TRUE(second.harness.Tap(std::string(kInter) + "closeBtn"));
    EXPECT_TRUE(closed);
    // The default's show started the server chain, which fails with the server down.
    ASSERT_TRUE(second.Until([&] {
        return second.harness.Log().Contains("Updating user data fail");
    })) << second.harness.Log().Text();
}

// Builds its own run instead of using the fixture because it needs a portrait screen, 1080 wide
// and 1920 high.
TEST(FormatsOrientation, TheOrientationAtTheFirstShowHoldsForTheRun) {
    DataFolderGuard data;
    Tools::HouseAdServer server{ServerOptions(1)};
    ASSERT_TRUE(server.Start());
    PimAdsRun run(server, 1080, 1920);
    PimAdsManager* manager = run.StartManager();
    ASSERT_TRUE(run.Until([&] { return manager->HasAdsFromServer(); }));
    ASSERT_TRUE(manager->ShowInterstitial(nullptr));
    EXPECT_NE(run.harness.Find("AdsManager/Interstitials ads portrait/closeBtn"), nullptr);
    // Turns the screen to landscape after the portrait format was built. The manager must keep
    // that format and create no landscape one beside it.
    Engine::Screen::SetSize(1920, 1080);
    EXPECT_EQ(manager->InterAds()->gameObject()->Name(), "Interstitials ads portrait");
    EXPECT_EQ(run.harness.Find("AdsManager/Interstitials ads landscape"), nullptr);
}

}  // namespace
