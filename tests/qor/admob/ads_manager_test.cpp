// The ads front with both real providers: the ad network stand-in with its worker thread, and
// the in-house network against the local ad server on a free loopback port.
#include "qor/admob/ads_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/io/network_reachability.h"
#include "engine/io/player_prefs.h"
#include "engine/io/url_opener.h"
#include "engine/ui/button.h"
#include "qor/admob/ads_admob.h"
#include "qor/admob/bootstrap.h"
#include "qor/ads/const_value.h"
#include "qor/pim_ads/format/interstitials_ads_format.h"
#include "qor/pim_ads/format/video_reward_ads_format.h"
#include "qor/pim_ads/pim_ads_manager.h"
#include "services/ad_network/headless_ad_presenter.h"
#include "tests/qor/admob/admob_test_env.h"
#include "tests/qor/pim_ads/pim_ads_test_env.h"

namespace {

using Engine::PlayerPrefs;
using QOR::Ads::AdsManager;
using QOR::Ads::ConstValue;

// The server announces this number as its ad count. A stored in-house count that has reached it
// ends the in-house turns.
constexpr int kServerCap = 5;

Tools::HouseAdServerOptions CappedServer() {
    Tools::HouseAdServerOptions options = PimAdsTesting::ServerOptions();
    options.adCount = kServerCap;
    return options;
}

// The three stored counters: full-screen shows of either provider, shows of the in-house network,
// and clicks on its ads. Test tables fill them by position, so `{3, 1, 0}` means three shows, one
// of them in-house, and no click.
struct Counts {
    int show = 0;
    int pim = 0;
    int click = 0;
    bool operator==(const Counts&) const = default;
};

// Overwrites all three counters, so nothing from an earlier run leaks into a case. The tests call
// it after `StartRun`.
void StoreCounts(const Counts& counts) {
    PlayerPrefs::SetInt(ConstValue::ShowAdCountKey, counts.show);
    PlayerPrefs::SetInt(ConstValue::ShowPimAdCountKey, counts.pim);
    PlayerPrefs::SetInt(ConstValue::ClickPimAdCountKey, counts.click);
}

// A counter that was never written reads as 0, which lets a fresh run compare equal to `{0, 0,
// 0}`.
Counts StoredCounts() {
    return {PlayerPrefs::GetInt(ConstValue::ShowAdCountKey, 0),
            PlayerPrefs::GetInt(ConstValue::ShowPimAdCountKey, 0),
            PlayerPrefs::GetInt(ConstValue::ClickPimAdCountKey, 0)};
}

// GoogleTest uses this operator to print readable counters when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "{show " << c.show << ", pim " << c.pim << ", click " << c.click << "}";
}

// Holds what outlives a single run (data folder, ad server, settings) and what is rebuilt by
// `StartRun` (SDK, engine, front). A test may start several runs to imitate restarts of the game,
// with the same server throughout.
class AdsManagerTest : public ::testing::Test {
protected:
    AdsManagerTest() {
        EXPECT_TRUE(server.Start());
        // Pauses in seconds before the next interstitial: 30 after an interstitial, 20 after a
        // rewarded video. The timing tests below rely on both.
        config.inter_interval = 30;
        config.rv_interval = 20;
    }

    /// One run of the game: a fresh engine, the SDK of `settings`, the front made on first use.
    /// `beforeFront` runs once the run is set up, before the front is made.
    void StartRun(const std::function<void()>& beforeFront = {}) {
        // The previous run has to be torn down first, because a test may call this repeatedly and
        // the new SDK must not replace one that a live scene still uses.
        EndRun();
        sdk = std::make_unique<AdmobTesting::TestSdk>(settings);
        run = std::make_unique<PimAdsTesting::PimAdsRun>(server);
        AdmobTesting::InstallConfig(config);
        Engine::NetworkReachability::SetOverride(
            Engine::Reachability::ReachableViaLocalAreaNetwork);
        // Last chance to change what the front will find when it is made, such as the in-house
        // config or a bootstrap object.
        if (beforeFront) beforeFront();
        // The first call to `Instance` creates the front, so the SDK and the config have to be in
        // place by now. The pointer is good only until `EndRun`.
        front = &AdsManager::Instance();
    }
    void EndRun() {
        run.reset();  // the scene (with the front) goes before the SDK it used
        sdk.reset();
        Engine::NetworkReachability::SetOverride(std::nullopt);
        front = nullptr;
    }
    ~AdsManagerTest() override { EndRun(); }

    // Needs a started run, since it steps that run's harness, and gives up after 20 seconds.
    bool Until(const std::function<bool()>& done) { return run->Until(done, 20.0); }
    bool ServerCreativesReady() {
        return Until([&] { return front->PimAdsControl()->HasAdsFromServer(); });
    }
    bool AdapterInterReady() {
        return Until([&] { return front->AdmobControl()->HasInter(); });
    }
    Services::Ads::HeadlessAdPresenter& Presenter() { return sdk->sdk.BuiltInPresenter(); }
    // Covers interstitials and rewarded videos alike, because the presenter has one full-screen
    // slot.
    bool AdapterAdShown() { return Presenter().CurrentFullScreen().has_value(); }
    // A format object that does not exist counts as not shown, so this can be asked before the
    // in-house network has made one.
    bool InHouseInterShown() {
        auto* inter = front->PimAdsControl()->InterAds();
        return inter && inter->gameObject()->ActiveInHierarchy();
    }

    // A real press on a button of the in-house ad on screen.
    bool Press(const Engine::ObjectRef<Engine::UI::Button>& button) {
        auto point = Engine::UiHarness::ScreenPointOf(button ? button->gameObject() : nullptr);
        if (!point) return false;
        run->harness.Tap(*point);
        return true;
    }

    // Members are destroyed in reverse order of declaration, so the run goes before the SDK, then
    // the server, and the data folder last of all.
    PimAdsTesting::DataFolderGuard data;
    Tools::HouseAdServer server{CappedServer()};
    Services::Ads::AdNetworkSettings settings = AdmobTesting::FastSettings();
    QOR::Ads::AdmobConfig config = AdmobTesting::AllFormats();
    std::unique_ptr<AdmobTesting::TestSdk> sdk;
    std::unique_ptr<PimAdsTesting::PimAdsRun> run;
    AdsManager* front = nullptr;
};

TEST_F(AdsManagerTest, TheCountersChooseTheProviderAndRiseForTheShowThatStarted) {
    struct Case {
        const char* name;
        Counts before;
        bool adapterFills;
        bool inHouse;
        Counts after;
    };
    // Every third show is the in-house network's turn: a stored 2 makes this show number 3 and a
    // stored 5 makes it number 6, while 3 and 4 lead to shows 4 and 5 for the adapter. A click or
    // a reached cap cancels the turn, but after a click the in-house network still steps in when
    // the adapter is empty. At the largest int the counter has to stay, since adding one would
    // overflow.
    const Case cases[] = {
        {"third show goes in-house", {2, 0, 0}, true, true, {3, 1, 0}},
        {"sixth show goes in-house", {5, 0, 0}, true, true, {6, 1, 0}},
        {"fourth show stays with the adapter", {3, 0, 0}, true, false, {4, 0, 0}},
        {"fifth show stays with the adapter", {4, 0, 0}, true, false, {5, 0, 0}},
        {"one click ends the in-house turns", {2, 0, 1}, true, false, {3, 0, 1}},
        {"after a click the in-house network stands in", {2, 0, 1}, false, true, {3, 1, 1}},
        {"the server's cap ends the in-house turns",
         {2, kServerCap, 0},
         true,
         false,
         {3, kServerCap, 0}},
        {"the in-house network stands in for an empty adapter", {3, 0, 0}, false, true, {4, 1, 0}},
        {"a count at the largest int stays there",
         {std::numeric_limits<int>::max(), 0, 0},
         true,
         false,
         {std::numeric_limits<int>::max(), 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The SDK is built from `settings` inside `StartRun`, so the fill rate has to be chosen
        // before it.
        settings.units["inter-unit"].fillRate = c.adapterFills ? 1 : 0;
        StartRun();
        StoreCounts(c.before);
        ASSERT_TRUE(ServerCreativesReady()) << run->harness.Log().Text();
        // Confirms that the cap really came from the server, without which the cap case would
        // prove nothing.
        ASSERT_EQ(front->PimAdsControl()->AdsStats()->Ad_count(), kServerCap);
        // Waiting is only possible when the adapter fills; an empty one would never become ready.
        if (c.adapterFills) {
            ASSERT_TRUE(AdapterInterReady());
        }
        ASSERT_TRUE(front->HasInters());
        std::vector<bool> finished;
        front->ShowInterstitial([&](bool shown) { finished.push_back(shown); });
        EXPECT_EQ(InHouseInterShown(), c.inHouse);
        EXPECT_EQ(AdapterAdShown(), !c.inHouse);
        // The counters are already up while the ad is still on screen, and the callback stays
        // silent until it is closed.
        EXPECT_EQ(StoredCounts(), c.after);
        EXPECT_TRUE(finished.empty());
    }
}

TEST_F(AdsManagerTest, AnEmptyAdapterFallsBackToTheDefaultCreativeKeptFromTheLastRun) {
    StartRun();
    ASSERT_TRUE(ServerCreativesReady());
    ASSERT_TRUE(Until([&] { return run->harness.Log().Contains("Override default assets"); }));
    // Next run: the server has nothing to offer, the adapter no ad; the default creative stays.
    Tools::FaultSettings faults;
    // Only requests in the scope of `AdGet` get the faulty answer, and the same server object
    // carries on into the next run.
    faults.active = {Tools::ServerFault::Code};
    faults.scope = ConstValue::AdGet;
    server.SetFaults(faults);
    settings.units["inter-unit"].fillRate = 0;
    StartRun();
    // The counters start at 0, so this is show number 1 and not an in-house turn. The in-house ad
    // can only appear as the replacement for an empty adapter.
    StoreCounts({0, 0, 0});
    ASSERT_TRUE(front->PimAdsControl()->IsDefaultAssetsAble());
    EXPECT_FALSE(front->PimAdsControl()->HasAdsFromServer());
    // Nothing before the game clock has passed 0.
    EXPECT_FALSE(front->HasInters());
    // The pause check is strict: with the clock and the next allowed time both at 0 the answer is
    // still no, and one frame is enough to move past it.
    run->harness.StepFrame();
    ASSERT_TRUE(front->HasInters());
    front->ShowInterstitial(nullptr);
    EXPECT_TRUE(InHouseInterShown());
    EXPECT_FALSE(AdapterAdShown());
    EXPECT_EQ(StoredCounts(), (Counts{1, 1, 0}));
}

TEST_F(AdsManagerTest, InHouseAdsShownClickedAndClosedByRealPresses) {
    StartRun();
    StoreCounts({2, 0, 0});
    ASSERT_TRUE(ServerCreativesReady());
    ASSERT_TRUE(AdapterInterReady());
    std::vector<std::string> calls;
    front->ShowInterstitial([&](bool shown) { calls.push_back(shown ? "true" : "false"); });
    auto* inter = front->PimAdsControl()->InterAds();
    ASSERT_TRUE(InHouseInterShown());
    // The press has to open one link and raise the click counter, giving `{3, 1, 1}`. The ad
    // itself stays up until it is closed.
    ASSERT_TRUE(Press(inter->downloadBtn));
    EXPECT_EQ(Engine::UrlOpener::Recorded().size(), 1u);
    EXPECT_EQ(StoredCounts(), (Counts{3, 1, 1}));
    // The close button works once its countdown has run out, in real time.
    run->harness.StepSeconds(QOR::Ads::Format::InterstitialsAdsFormat::closeTime + 0.5);
    ASSERT_TRUE(Press(inter->closeBtn));
    ASSERT_TRUE(Until([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"true"});
    EXPECT_FALSE(InHouseInterShown());

    // That click ends the in-house turns: the next turn goes to the adapter.
    PlayerPrefs::SetInt(ConstValue::ShowAdCountKey, 5);
    // Lifts the pause left by the first interstitial without stepping 30 seconds.
    front->nextTimeInter = 0;
    ASSERT_TRUE(AdapterInterReady());
    front->ShowInterstitial(nullptr);
    EXPECT_TRUE(AdapterAdShown());
    EXPECT_EQ(StoredCounts(), (Counts{6, 1, 1}));

    // A fresh install: the in-house rewarded video, watched to the end and closed.
    PlayerPrefs::DeleteAll();
    StartRun();
    // Rewarded videos share the counters with interstitials, so this one is show number 3 and an
    // in-house turn.
    StoreCounts({2, 0, 0});
    ASSERT_TRUE(ServerCreativesReady());
    calls.clear();
    front->ShowRewardVideo([&] { calls.push_back("success"); }, [&] { calls.push_back("closed"); });
    auto* video = front->PimAdsControl()->VideoRewardAds();
    ASSERT_TRUE(video && video->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(StoredCounts(), (Counts{3, 1, 0}));
    run->harness.StepSeconds(QOR::Ads::Format::VideoRewardAdsFormat::closeTime + 1);
    ASSERT_TRUE(Press(video->closeBtn));
    // Waits for both callbacks, because the order between them is checked next: the reward comes
    // before the closing.
    ASSERT_TRUE(Until([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"success", "closed"}));
}

TEST_F(AdsManagerTest, TheGameClockPausesInterstitialsAndEqualCountsAsTooEarly) {
    StartRun();
    ASSERT_TRUE(AdapterInterReady());
    std::vector<bool> finished;
    // Read before the show with no frame in between, so the next allowed time can be compared
    // exactly with this value plus 30.
    const double startedAt = Engine::Time::time();
    front->ShowInterstitial([&](bool shown) { finished.push_back(shown); });
    ASSERT_TRUE(AdapterAdShown());
    EXPECT_DOUBLE_EQ(front->nextTimeInter, startedAt + 30);
    ASSERT_TRUE(Presenter().Close());
    ASSERT_TRUE(Until([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<bool>{true});

    ASSERT_TRUE(AdapterInterReady());
    // The adapter has an ad ready again, so the refusal comes from the pause alone.
    EXPECT_FALSE(front->HasInters());
    front->ShowInterstitial([&](bool shown) { finished.push_back(shown); });
    // A refused show answers false within the call and leaves the counters as they were.
    EXPECT_EQ(finished, (std::vector<bool>{true, false}));
    EXPECT_EQ(StoredCounts(), (Counts{1, 0, 0}));

    // A frozen game does not wait its pause out.
    Engine::Time::SetTimeScale(0);
    // 40 seconds would outlast the 30 second pause, but at time scale 0 the game clock stands
    // still and the pause is measured on that clock.
    run->harness.StepSeconds(40);
    EXPECT_FALSE(front->HasInters());
    Engine::Time::SetTimeScale(1);
    // Puts the next allowed time exactly at the present moment. Equal still counts as too early,
    // and the following frame tips it over.
    front->nextTimeInter = Engine::Time::time();
    EXPECT_FALSE(front->HasInters());
    run->harness.StepFrame();
    EXPECT_TRUE(front->HasInters());
}

TEST_F(AdsManagerTest, ARewardedVideoPausesInterstitialsForItsOwnInterval) {
    StartRun();
    ASSERT_TRUE(AdapterInterReady());
    ASSERT_TRUE(Until([&] { return front->AdmobControl()->HasRewardVideo(); }));
    std::vector<std::string> calls;
    front->ShowRewardVideo([&] { calls.push_back("success"); }, [&] { calls.push_back("closed"); });
    // Plays the video to its end, which is what earns the `success` call before `closed`.
    ASSERT_TRUE(Presenter().Complete());
    ASSERT_TRUE(Until([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"success", "closed"}));
    EXPECT_EQ(StoredCounts(), (Counts{1, 0, 0}));
    // Part of the 20 seconds may have passed while waiting for the callbacks, so the remainder is
    // measured. With 19.8 left, the test steps 19.3 and expects no, then 0.6 more and is 0.1 past
    // the limit.
    const double left = front->nextTimeInter - Engine::Time::time();
    ASSERT_GT(left, 0.5);
    run->harness.StepSeconds(left - 0.5);
    EXPECT_FALSE(front->HasInters());
    run->harness.StepSeconds(0.6);
    EXPECT_TRUE(front->HasInters());
}

TEST_F(AdsManagerTest, WithNothingAnywhereTheCallersHearAtOnce) {
    settings.defaults.fillRate = 0;
    // The in-house network is blocked before the front is made, and the adapter never fills, so
    // neither provider can help.
    StartRun([&] {
        auto blocked = PimAdsTesting::ConfigFor(server.ApiBaseUrl());
        blocked->isBlockAds = true;
        QOR::Ads::PimAdsManager::SetConfig(std::move(blocked));
    });
    // Waits for a real failed load, so that the adapter is known to be empty and not just still
    // starting.
    ASSERT_TRUE(Until([&] { return run->harness.Log().Count("OnAdFailedToLoad") >= 1; }));
    EXPECT_FALSE(front->HasRewardVideo());

    std::vector<std::string> calls;
    front->ShowRewardVideo([&] { calls.push_back("success"); }, [&] { calls.push_back("closed"); });
    front->ShowInterstitial([&](bool shown) { calls.push_back(shown ? "true" : "false"); });
    // No frame is stepped between the calls and this check, so both answers have to arrive
    // synchronously. The rewarded video reports only the closing, never a success.
    EXPECT_EQ(calls, (std::vector<std::string>{"closed", "false"}));
    EXPECT_EQ(StoredCounts(), (Counts{0, 0, 0}));
}

TEST_F(AdsManagerTest, RemovedAdsWithAnyStoredValueStopBannersAndInterstitialsNotRewards) {
    // Only the presence of the key matters. A stored 0 or -3 removes ads just as 1 does, so the
    // front must not test the value.
    for (int value : {1, 0, -3}) {
        SCOPED_TRACE(value);
        StartRun();
        PlayerPrefs::SetInt(AdsManager::RemoveAdsKey, value);
        // The adapter has to hold an ad here, or the refusals below could be blamed on an empty
        // adapter.
        ASSERT_TRUE(AdapterInterReady());
        ASSERT_TRUE(Until([&] { return front->HasRewardVideo(); }));
        EXPECT_TRUE(front->IsRemovedAds());
        EXPECT_FALSE(front->HasInters());
        EXPECT_FALSE(front->HasRewardInter());
        front->ShowBanner();
        run->harness.StepFrames(10);
        EXPECT_FALSE(front->AdmobControl()->BannerView());
        std::vector<bool> finished;
        front->ShowInterstitial([&](bool shown) { finished.push_back(shown); });
        EXPECT_EQ(finished, std::vector<bool>{false});
        EXPECT_FALSE(AdapterAdShown());
        // Takes the key away so that the next pass starts its run without it.
        PlayerPrefs::DeleteKey(AdsManager::RemoveAdsKey);
    }
}

TEST_F(AdsManagerTest, RemovingAdsTakesTheBannerDownAndIsStoredAtOnce) {
    StartRun();
    front->ShowBanner();
    ASSERT_TRUE(Until([&] { return !Presenter().VisibleBanners().empty(); }));
    EXPECT_GT(front->GetBannerHeight(), 0);
    front->SetRemovedAds();
    // Checked without stepping a frame: the banner has to be gone when `SetRemovedAds` returns.
    EXPECT_TRUE(Presenter().VisibleBanners().empty());
    EXPECT_FLOAT_EQ(front->GetBannerHeight(), 0);
    const auto events = QorTesting::ServiceTestEnv::Analytics().Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "iap_remove_ads");
    // Stored, not only buffered: dropping what was not saved keeps the flag.
    PlayerPrefs::Discard();
    EXPECT_TRUE(front->IsRemovedAds());
    // Asking again must not bring the banner back. The ten frames give a wrong load time to show
    // itself.
    front->ShowBanner();
    run->harness.StepFrames(10);
    EXPECT_TRUE(Presenter().VisibleBanners().empty());
}

TEST_F(AdsManagerTest, TheFrontIsOneObjectKeptAcrossScenesWithBothProviders) {
    StartRun();
    EXPECT_EQ(&AdsManager::Instance(), front);
    Engine::GameObject* object = front->gameObject();
    EXPECT_EQ(object->Name(), "AdsManager");
    EXPECT_TRUE(object->IsDontDestroyOnLoad());
    // Both providers are components of the front's own object, so the one persistence flag above
    // keeps all three alive together.
    EXPECT_EQ(front->AdmobControl()->gameObject(), object);
    EXPECT_EQ(front->PimAdsControl()->gameObject(), object);
    EXPECT_FLOAT_EQ(front->inter_interval, 30);
    EXPECT_FLOAT_EQ(front->rv_interval, 20);
    int announced = 0;
    // Attached right after the run starts, before the harness steps again, so the announcement of
    // the first loaded reward cannot be missed.
    front->OnRewardAvailable = [&] { ++announced; };
    ASSERT_TRUE(Until([&] { return announced == 1; }));
}

TEST_F(AdsManagerTest, BootstrapKeepsItsObjectAndMakesTheFrontUnderIt) {
    Engine::GameObject* holder = nullptr;
    StartRun([&] {
        holder = Engine::GameObject::Create("AdsBootstrap");
        // Added in the hook, ahead of the first `Instance` call made by `StartRun`, so the front
        // comes into being through the bootstrap and ends up as its child.
        holder->AddComponent<QOR::Ads::Bootstrap>();
    });
    EXPECT_EQ(front->gameObject()->Parent(), holder);
    EXPECT_TRUE(holder->IsDontDestroyOnLoad());
    Engine::SceneManager::Register("Next scene", [] {});
    Engine::SceneManager::LoadScene("Next scene");
    // The frames let the scene change finish. An object that was not marked to persist would be
    // gone by then.
    run->harness.StepFrames(2);
    EXPECT_EQ(&AdsManager::Instance(), front);
    EXPECT_EQ(run->harness.Find("AdsBootstrap/AdsManager"), front->gameObject());
}

}  // namespace
