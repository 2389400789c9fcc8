/*
 * Runs the ads manager against a local ad server and checks what it downloads, keeps on disk, logs
 * and offers to show. A PimAdsRun stands for one process lifetime: a test starts the manager
 * through it, steps frames until a condition holds, then lets it go out of scope. The data folder
 * and PlayerPrefs outlive the run, so a later run finds the default creative that an earlier one
 * stored. Tests that alter the stored default must therefore end the run first and put back what
 * they changed before the next case. The remaining tests cover the reading of an ads answer and
 * the limits on long lists and temporary videos.
 */
#include "qor/pim_ads/pim_ads_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/log_capture.h"
#include "engine/io/files.h"
#include "engine/io/network_reachability.h"
#include "qor/ads/const_value.h"
#include "qor/common/file_lib.h"
#include "tests/qor/pim_ads/pim_ads_test_env.h"

namespace {

using namespace PimAdsTesting;
using Engine::PlayerPrefs;
using QOR::Ads::AdAsset;
using QOR::Ads::ConstValue;
using QOR::Ads::PimAdsManager;
using Tools::ServerFault;

// These are only the file half of the default creative; its title and install address live in
// PlayerPrefs, so a full snapshot has to take both.
const char* const kDefaultFiles[] = {ConstValue::DefaultIconPath, ConstValue::DefaultBannerPath,
                                     ConstValue::DefaultVideoClipPath};

// Takes a snapshot keyed by path, so two snapshots compare with a plain ==. A file that cannot be
// loaded becomes an empty entry, which makes a missing file and an empty one look the same.
std::map<std::string, std::vector<std::uint8_t>> DefaultFileBytes() {
    std::map<std::string, std::vector<std::uint8_t>> bytes;
    for (const char* file : kDefaultFiles) {
        bytes[file] = Engine::Files::Load(file).value_or(std::vector<std::uint8_t>{});
    }
    return bytes;
}

// Members are built in order and destroyed in reverse, so the data folder is set up before the
// server starts and outlives both the server and every run made in a test body.
struct ManagerTest : ::testing::Test {
    DataFolderGuard data;
    Tools::HouseAdServer server{ServerOptions()};

    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.Start()); }

    // A whole first run: the creatives arrive and the first ready one is kept as the default.
    void RunUntilCreativesReady() {
        // The run is local, so it has ended when this helper returns and callers may close
        // PlayerPrefs and edit the stored files.
        PimAdsRun run(server);
        PimAdsManager* manager = run.StartManager();
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with
        // whatever was stored.
        ASSERT_TRUE(run.Until([&] { return manager->HasAdsFromServer(); }))
            << run.harness.Log().Text();
    }
};

// Two runs share one data folder: the first finds no default creative and downloads three, the
// second must start with the one that was kept.
TEST_F(ManagerTest, FirstRun_DownloadsTheCreativesAndKeepsOneForTheNextRun) {
    {
        PimAdsRun run(server);
        PimAdsManager* manager = run.StartManager();
        const auto& log = run.harness.Log();
        // These lines are already in the log before the test steps a frame, so the stored default
        // is looked up while the manager starts, not later.
        EXPECT_TRUE(log.Contains("Load default asset fail: Icon"));
        EXPECT_TRUE(log.Contains("Load default asset fail: Url install"));
        EXPECT_FALSE(manager->IsDefaultAssetsAble());
        // Counts the update signal from before the first download ends. It must read 1 when the
        // first creative is ready and still 1 once all three are, so later creatives do not signal
        // again.
        int updates = 0;
        manager->UpdateAdsAssets().Subscribe([&] { ++updates; });
        ASSERT_TRUE(run.Until([&] { return manager->HasAdsFromServer(); })) << log.Text();
        ASSERT_NE(manager->AdsStats(), nullptr);
        EXPECT_EQ(manager->AdsStats()->Ad_count(), 10);
        EXPECT_EQ(manager->AdsStats()->Code(), "200");
        ASSERT_EQ(manager->ListAdAssets().size(), 3u);
        EXPECT_EQ(updates, 1);
        EXPECT_TRUE(log.Contains("Override default assets"));
        // The readiness line comes before the success line of the part that completed it.
        const std::string text = log.Text();
        // The second search begins at the readiness line, so success lines of parts that finished
        // earlier cannot satisfy it.
        const auto ready = text.find("Request ads assets success: ");
        ASSERT_NE(ready, std::string::npos);
        EXPECT_NE(text.find("Download success: ", ready), std::string::npos);
        // HasAdsFromServer turns true with the first ready creative; the other two may still be
        // downloading, so the video files are checked only after this longer wait.
        ASSERT_TRUE(run.Until([&] {
            for (const auto& asset : manager->ListAdAssets()) {
                if (!asset->Able()) return false;
            }
            return true;
        }));
        EXPECT_EQ(updates, 1);
        for (int order = 0; order < 3; ++order) {
            EXPECT_TRUE(Engine::Files::Exists(ConstValue::GetVideoClipShortPath(order)));
        }
        // The server is shared with the second run, so the counts are read here, while they can
        // only come from the first.
        EXPECT_EQ(server.CommandCount(ConstValue::Token), 1);
        EXPECT_EQ(server.CommandCount(ConstValue::AdGet), 1);
        EXPECT_FALSE(log.Contains(kApiKey));
    }
    PlayerPrefs::Close();  // the process ends: the next run reads the store from disk

    // Nothing is waited for in this run. The checks see the manager straight after its start, when
    // the stored default makes HasAds true although no server creative has arrived.
    PimAdsRun second(server);
    PimAdsManager* manager = second.StartManager();
    EXPECT_TRUE(second.harness.Log().Contains("Load default asset success"));
    ASSERT_TRUE(manager->IsDefaultAssetsAble());
    const auto& kept = manager->DefaultAssets();
    EXPECT_TRUE(kept->Able());
    EXPECT_FALSE(kept->IsDownloading());
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // name depends on which creative was ready first.
    EXPECT_EQ(kept->NameGame().rfind("Sample Game ", 0), 0u);
    EXPECT_EQ(kept->UrlGame().rfind(server.RootUrl() + "/install/", 0), 0u);
    ASSERT_TRUE(kept->Icon() && kept->Banner());
    EXPECT_EQ(kept->FullPathVideoClip(),
              QOR::Common::FileLib::ConvertShortPathToFullPath(ConstValue::DefaultVideoClipPath));
    EXPECT_TRUE(manager->HasAds());
    EXPECT_FALSE(manager->HasAdsFromServer());
}

// A server that answers badly, or media that never arrive: no server creative, a log line,
// and the default creative kept from an earlier run stays usable and unchanged.
TEST_F(ManagerTest, BadServerAnswers_LeaveNoServerCreativeAndTheStoredDefaultIntact) {
    // A good run comes first, because the cases need a complete stored default that bad answers
    // could spoil.
    RunUntilCreativesReady();
    PlayerPrefs::Close();
    const auto storedFiles = DefaultFileBytes();
    const std::string storedTitle = PlayerPrefs::GetString(ConstValue::DefaultTitleKey);
    // Without this check an empty title would equal an empty title after each case, and the
    // comparison would pass with nothing stored.
    ASSERT_FALSE(storedTitle.empty());

    // The scope limits the faults to some of the requests, and the logged text is what the case
    // waits for. An empty fault set means that the server is stopped instead.
    struct Case {
        const char* name;
        std::set<ServerFault> faults;
        const char* scope;
        const char* logged;
    };
    // One fault gives different results by scope: Status on "api" stops the run at the user data
    // step, while Status on "media" lets the ads info through and fails the icon download.
    const Case cases[] = {
        {"server down", {}, "", "Updating user data fail: "},
        {"HTTP 500", {ServerFault::Status}, "api", "Updating user data fail: "},
        {"not JSON", {ServerFault::NotJson}, "api", "Updating user data fail: "},
        {"code 201", {ServerFault::Code}, "api", "Updating user data fail: "},
        {"cut off", {ServerFault::Drop}, "api", "Updating user data fail: "},
        {"half an ads info", {ServerFault::Truncate}, "ad-get", "Requesting ads infor fail: "},
        {"video URL not http",
         {ServerFault::BadVideoUrl},
         "ad-get",
         "Download refused: video clip"},
        {"media 404", {ServerFault::Status}, "media", "Download fail: icon"},
        {"truncated media", {ServerFault::Truncate}, "media", "Download fail: banner"},
        {"damaged media", {ServerFault::NotJson}, "media", "Damaged video clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own server, so no fault or request carries over to the next one; the
        // fixture's server served only the first run.
        Tools::HouseAdServer faulty{ServerOptions()};
        ASSERT_TRUE(faulty.Start());
        Tools::FaultSettings faults;
        faults.active = c.faults;
        faults.scope = c.scope;
        // The scope is a char pointer, so one side is made a std::string to compare the text and
        // not the addresses. The status matters only in the rows that use the Status fault.
        faults.status = c.scope == std::string("media") ? 404 : 500;
        faulty.SetFaults(faults);
        // Stopping after a successful start leaves an address that the run can be configured with
        // but where nothing answers.
        if (c.faults.empty()) faulty.Stop();
        {
            PimAdsRun run(faulty);
            PimAdsManager* manager = run.StartManager();
            EXPECT_TRUE(manager->IsDefaultAssetsAble());
            ASSERT_TRUE(run.Until([&] { return run.harness.Log().Contains(c.logged); }))
                << run.harness.Log().Text();
            // The expected line may come before other downloads end, so three more seconds give a
            // wrongly accepted creative time to appear.
            run.harness.StepSeconds(3);
            EXPECT_FALSE(manager->HasAdsFromServer());
            EXPECT_TRUE(manager->HasAds());
            EXPECT_FALSE(run.harness.Log().Contains(kApiKey));
        }
        // The run has ended by now. Closing the store makes the title below come from disk, so the
        // check covers what a next process would find.
        PlayerPrefs::Close();
        EXPECT_EQ(DefaultFileBytes(), storedFiles);
        EXPECT_EQ(PlayerPrefs::GetString(ConstValue::DefaultTitleKey), storedTitle);
    }
}

// An "ad_count" too big for an int is absent (no in-house turns by the front), logged, and the
// rest of the answer is used.
TEST_F(ManagerTest, AnAdCountThatDoesNotFitIsAbsentAndTheCreativesStillArrive) {
    // The served count is 99999999999, far over the largest 32-bit int, 2147483647. It must read
    // as 0, not as a wrapped number, and must not fail the whole answer.
    Tools::FaultSettings faults;
    faults.active = {ServerFault::HugeAdCount};
    faults.scope = "ad-get";
    server.SetFaults(faults);
    PimAdsRun run(server);
    PimAdsManager* manager = run.StartManager();
    ASSERT_TRUE(run.Until([&] { return manager->HasAdsFromServer(); })) << run.harness.Log().Text();
    EXPECT_EQ(manager->AdsStats()->Ad_count(), 0);
    EXPECT_TRUE(run.harness.Log().Contains(
        Engine::LogLevel::Warning, "Ads infor: field \"ad_count\": 99999999999 is out of range"));
}

TEST_F(ManagerTest, Offline_DownloadsWaitForTheNetworkAndThenComplete) {
    PimAdsRun run(server);
    PimAdsManager* manager = run.StartManager();
    // Offline from the moment the ads info is in: every part waits instead of failing.
    ASSERT_TRUE(run.Until([&] { return manager->IsInforAdsAble(); }));
    Engine::NetworkReachability::SetOverride(Engine::Reachability::NotReachable);
    ASSERT_TRUE(run.Until([&] {
        // Three is one waiting line for each of the three creatives, so every video download has
        // reached the wait before the time below is stepped.
        return run.harness.Log().Count("Request video clip: Waiting for internet...") == 3;
    })) << run.harness.Log().Text();
    run.harness.StepSeconds(5);
    EXPECT_FALSE(manager->HasAdsFromServer());
    EXPECT_EQ(run.harness.Log().Count("Download fail: "), 0u);
    // The test asks for nothing again: the waiting downloads have to notice the network themselves
    // and go on.
    Engine::NetworkReachability::SetOverride(Engine::Reachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(run.Until([&] { return manager->HasAdsFromServer(); }));
}

TEST_F(ManagerTest, TheChoiceIsUniformOverTheReadyCreativesOnly) {
    PimAdsRun run(server);
    PimAdsManager* manager = run.StartManager();
    // The ads info is awaited first, so that its arrival does not replace the lists set by hand
    // below.
    ASSERT_TRUE(run.Until([&] { return manager->IsInforAdsAble(); }));
    // Builds a creative with no pictures and an empty video path. It counts as ready at once,
    // since it has nothing to download.
    auto local = [](const std::string& name) {
        return std::make_shared<AdAsset>(nullptr, nullptr, "", name, "http://127.0.0.1/" + name);
    };
    // Creatives made from an empty ads info have received none of their parts, so they are in the
    // list but not ready.
    const QOR::Ads::AdsInfor pending;
    auto waiting = [&] { return std::make_shared<AdAsset>(pending, "x.mp4", manager, false); };
    manager->SetListAdAssets({waiting(), local("second"), waiting()});
    // The list is made by hand and no download completes in it, so the flag that server creatives
    // are available has to be set by hand too.
    manager->SetIsAdsAssetsAble(true);
    // A choice over all three entries would give "second" twenty times in a row with a chance of
    // about 1 in 3.5 billion, so one draw of a waiting creative shows up here.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(manager->GetAdAsset()->NameGame(), "second");

    manager->SetListAdAssets({local("a"), local("b"), local("c")});
    std::map<std::string, int> picks;
    // With 600 draws over three creatives each is expected 200 times, with a standard deviation of
    // about 11.5. The limits of 150 and 250 are over four deviations away, so a uniform choice
    // very rarely fails.
    for (int i = 0; i < 600; ++i) ++picks[manager->GetAdAsset()->NameGame()];
    ASSERT_EQ(picks.size(), 3u);
    for (const auto& [name, count] : picks) {
        EXPECT_GT(count, 150) << name;
        EXPECT_LT(count, 250) << name;
    }
}

// Each missing item of the default creative is logged, and without all five none is built.
// Texts kept by an older build that stored whatever the server sent: over their bound they
// are not used, logged, and the default creative is not built from them.
TEST_F(ManagerTest, AStoredDefaultTextOverItsBoundIsNotUsed) {
    RunUntilCreativesReady();
    PlayerPrefs::Close();
    const std::string url = PlayerPrefs::GetString(ConstValue::DefaultUrlGameKey);
    // The server is not needed any more: the default creative is read from the data folder, and no
    // new download can replace it.
    server.Stop();
    struct Case {
        const char* key;
        std::string text;
        const char* logged;
    };
    // The title is 2097152 bytes long. The address is the valid stored one with 3000 more
    // characters, so only its length is wrong.
    const Case cases[] = {
        {ConstValue::DefaultTitleKey, std::string(2 << 20, 'T'), "Load default asset fail: Title"},
        {ConstValue::DefaultUrlGameKey, url + std::string(3000, 'u'),
         "Load default asset fail: Url install"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // The good text is put back at the end of the case, so the second case fails on the
        // address alone and not on the title as well.
        const std::string kept = PlayerPrefs::GetString(c.key);
        PlayerPrefs::SetString(c.key, c.text);
        {
            PimAdsRun run(server);
            PimAdsManager* manager = run.StartManager();
            EXPECT_TRUE(run.harness.Log().Contains(Engine::LogLevel::Error,
                                                   std::string("Stored \"") + c.key + "\" is "));
            EXPECT_TRUE(run.harness.Log().Contains(c.logged));
            EXPECT_FALSE(manager->IsDefaultAssetsAble());
        }
        PlayerPrefs::SetString(c.key, kept);
    }
}

// What the server sends is bounded before anything stores or draws it.
TEST(AdGetDataRead, TitlesAreCutAndCreativesWithOverlongAddressesDropped) {
    // The address is 20 + 3000 + 4 = 3024 bytes, over the bound of 2048.
    const std::string longUrl = "https://cdn.example/" + std::string(3000, 'a') + ".png";
    // 199 ASCII bytes, then a two-byte letter across the bound, then more.
    const std::string title = std::string(199, 't') + "\xC3\xA9" + std::string(2 << 20, 'x');
    // The answer claims four creatives and lists four; dropping two of them must not make the read
    // fail.
    nlohmann::json answer = {{"code", 200}, {"ad_count", 4}, {"data", nlohmann::json::array()}};
    // Banner and video are the same good addresses in each entry, so only the title, icon or
    // install address can decide its fate.
    const auto creative = [](const std::string& name, const std::string& icon,
                             const std::string& install) {
        return nlohmann::json{{"title", name},
                              {"icon", icon},
                              {"banner", "https://cdn.example/b.png"},
                              {"video_url", "https://cdn.example/v.mp4"},
                              {"install_url", install}};
    };
    answer["data"].push_back(creative(title, "https://cdn.example/i.png", "https://store/1"));
    answer["data"].push_back(creative("Icon too long", longUrl, "https://store/2"));
    answer["data"].push_back(creative("Link too long", "https://cdn.example/i.png", longUrl));
    answer["data"].push_back(creative("Fine", "https://cdn.example/i.png", "https://store/4"));

    Engine::LogCapture log;
    QOR::Ads::AdGetData read;
    std::string error;
    ASSERT_TRUE(QOR::Ads::AdGetData::Read(answer.dump(), read, &error)) << error;
    // The kept creatives close ranks, so the fourth one sent is at index 1, while the log lines
    // name positions in the answer.
    ASSERT_EQ(read.Data().size(), 2u);
    // A cut at exactly 200 bytes would split the two-byte letter, so the whole letter goes and 199
    // bytes remain. The logged size is 199 + 2 + 2097152 = 2097353.
    EXPECT_EQ(read.Data()[0].Title(), std::string(199, 't'));
    EXPECT_EQ(read.Data()[1].Title(), "Fine");
    EXPECT_TRUE(log.Contains("creative 0: a title of 2097353 bytes is cut to 200"));
    EXPECT_TRUE(log.Contains("creative 1 dropped: its icon address is over 2048 bytes"));
    EXPECT_TRUE(log.Contains("creative 2 dropped: its install_url address is over 2048 bytes"));
}

TEST_F(ManagerTest, DefaultCreativeWithAnItemMissingIsNotBuilt) {
    RunUntilCreativesReady();
    PlayerPrefs::Close();
    // Each case sets exactly one of file and key, so one item is missing at a time.
    struct Case {
        const char* file;  // or null
        const char* key;   // or null
        const char* logged;
    };
    const Case cases[] = {
        {ConstValue::DefaultIconPath, nullptr, "Load default asset fail: Icon"},
        {ConstValue::DefaultBannerPath, nullptr, "Load default asset fail: Banner"},
        {ConstValue::DefaultVideoClipPath, nullptr, "Load default asset fail: Video"},
        {nullptr, ConstValue::DefaultTitleKey, "Load default asset fail: Title"},
        {nullptr, ConstValue::DefaultUrlGameKey, "Load default asset fail: Url install"},
    };
    const auto files = DefaultFileBytes();
    const std::string title = PlayerPrefs::GetString(ConstValue::DefaultTitleKey);
    const std::string url = PlayerPrefs::GetString(ConstValue::DefaultUrlGameKey);
    // With the server down the default is the only possible source of an ad, so HasAds below must
    // be false whenever the default is not built.
    server.Stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        if (c.file) Engine::Files::Delete(c.file);
        if (c.key) PlayerPrefs::DeleteKey(c.key);
        {
            PimAdsRun run(server);
            PimAdsManager* manager = run.StartManager();
            EXPECT_TRUE(run.harness.Log().Contains(c.logged));
            // A count of one shows that the other four items are still found, and that one missing
            // item is not reported twice.
            EXPECT_EQ(run.harness.Log().Count("Load default asset fail: "), 1u);
            EXPECT_FALSE(run.harness.Log().Contains("Load default asset success"));
            EXPECT_FALSE(manager->IsDefaultAssetsAble());
            EXPECT_FALSE(manager->HasAds());
        }
        // Everything is restored, not only the removed item, so each case starts from a complete
        // default. This has to wait until the run above has ended.
        for (const auto& [file, bytes] : files) Engine::Files::Save(file, bytes);
        PlayerPrefs::SetString(ConstValue::DefaultTitleKey, title);
        PlayerPrefs::SetString(ConstValue::DefaultUrlGameKey, url);
    }
}

TEST_F(ManagerTest, DamagedDefaultPictureCountsAsMissing) {
    RunUntilCreativesReady();
    const auto png = Engine::Files::Load(ConstValue::DefaultIconPath).value();
    // Half of a PNG still exists and is not empty, so a check for the file's presence would accept
    // it; only decoding shows the damage.
    Engine::Files::Save(ConstValue::DefaultIconPath,
                        std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2));
    PimAdsRun run(server);
    PimAdsManager* manager = run.StartManager();
    EXPECT_TRUE(run.harness.Log().Contains("Load default asset fail: Icon"));
    EXPECT_FALSE(manager->IsDefaultAssetsAble());
}

// The data folder is new and the server is down, so there is neither a default nor a server
// creative.
TEST_F(ManagerTest, NothingToShow_TheShowsAnswerFalseThroughTheirCallbacks) {
    server.Stop();
    PimAdsRun run(server);
    PimAdsManager* manager = run.StartManager();
    std::vector<std::string> calls;
    EXPECT_FALSE(manager->ShowInterstitial(
        [&](bool shown) { calls.push_back(shown ? "inter true" : "inter false"); }));
    EXPECT_FALSE(manager->ShowRewardVideo([&] { calls.push_back("success"); },
                                          [&] { calls.push_back("closed"); }));
    // No frame is stepped between the shows and this check, so the callbacks must run inside the
    // calls. An unavailable reward video reports closed without success, so no reward is given.
    EXPECT_EQ(calls, (std::vector<std::string>{"inter false", "closed"}));
    EXPECT_TRUE(run.harness.Log().Contains("Show failed: ad not ready. Invoke callback."));
    EXPECT_TRUE(run.harness.Log().Contains("Show failed: ad not ready. Invoke onClosed callback."));
}

TEST_F(ManagerTest, BlockedOrMissingConfiguration_GrantsTheRewardAndShowsNothing) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing configuration" : "blocked");
        // The configuration is replaced after the run is created and before the manager starts, so
        // the manager sees the one chosen here.
        PimAdsRun run(server);
        if (missing) {
            // Clearing the configuration is not enough, since it could be loaded from the
            // resources; the root is pointed at a folder without any.
            PimAdsManager::SetConfig(nullptr);
            Engine::Resources::SetRoot(DataDir() / "no-resources");
        } else {
            auto config = ConfigFor(server.ApiBaseUrl());
            config->isBlockAds = true;
            PimAdsManager::SetConfig(std::move(config));
        }
        PimAdsManager* manager = run.StartManager();
        EXPECT_EQ(run.harness.Log().Contains("Not found: Pim Ads config"), missing);
        std::vector<std::string> calls;
        EXPECT_FALSE(manager->ShowInterstitial(
            [&](bool shown) { calls.push_back(shown ? "inter true" : "inter false"); }));
        EXPECT_FALSE(manager->ShowRewardVideo([&] { calls.push_back("success"); },
                                              [&] { calls.push_back("closed"); }));
        // Unlike an ad that is not ready, a blocked or missing configuration calls success and not
        // closed, so players keep their reward.
        EXPECT_EQ(calls, (std::vector<std::string>{"inter false", "success"}));
        run.harness.StepFrames(10);
        EXPECT_FALSE(manager->HasAds());
    }
    // One server serves both passes, so zero covers the blocked and the missing case together.
    EXPECT_EQ(server.CommandCount(ConstValue::Token), 0);
}

}  // namespace

namespace {

// all_of is true for an empty list, so without the first test a wait on this would end before the
// ads info arrives. A null entry counts as not ready.
bool AllAble(const PimAdsManager& manager) {
    const auto& list = manager.ListAdAssets();
    return !list.empty() &&
           std::all_of(list.begin(), list.end(), [](const auto& a) { return a && a->Able(); });
}

// A long list is cut to the first MaxCreatives (logged); the run's videos go when the run ends,
// and videos left by a run that was killed go at the next set-up.
TEST(ManagerLimits, ALongListIsCutAndTheRunsVideosDoNotOutliveIt) {
    DataFolderGuard data;
    Tools::HouseAdServer server{ServerOptions(40)};
    ASSERT_TRUE(server.Start());
    // One name has a number beyond the 16 creatives in use and the other is a partial download, so
    // a clean-up that visits only the names of the current list would miss both.
    const std::string leftovers[] = {"temp_video_33.mp4", "temp_video_2.mp4.part"};
    for (const std::string& file : leftovers) ASSERT_TRUE(Engine::Files::Save(file, "left over"));
    // This name has no temp_video prefix, so it must survive the clean-up.
    ASSERT_TRUE(Engine::Files::Save("keep_video.mp4", "not ours"));
    {
        PimAdsRun run(server);
        PimAdsManager* manager = run.StartManager();
        for (const std::string& file : leftovers) EXPECT_FALSE(Engine::Files::Exists(file));
        EXPECT_TRUE(Engine::Files::Exists("keep_video.mp4"));
        ASSERT_TRUE(run.Until([&] { return AllAble(*manager); })) << run.harness.Log().Text();
        EXPECT_EQ(manager->ListAdAssets().size(), PimAdsManager::MaxCreatives);
        EXPECT_TRUE(run.harness.Log().Contains(
            Engine::LogLevel::Error,
            "Ads infor lists 40 creatives; the first 16 are used, 24 ignored"));
        // The videos must be on disk while the run lives; otherwise their absence after the run
        // would prove nothing.
        for (std::size_t order = 0; order < PimAdsManager::MaxCreatives; ++order) {
            EXPECT_TRUE(
                Engine::Files::Exists(ConstValue::GetVideoClipShortPath(static_cast<int>(order))));
        }
    }
    for (std::size_t order = 0; order < PimAdsManager::MaxCreatives; ++order) {
        EXPECT_FALSE(
            Engine::Files::Exists(ConstValue::GetVideoClipShortPath(static_cast<int>(order))));
    }
    // The default video is a file of its own, so removing the run's videos must leave it for the
    // next start.
    EXPECT_TRUE(Engine::Files::Exists(ConstValue::DefaultVideoClipPath));
}

}  // namespace
