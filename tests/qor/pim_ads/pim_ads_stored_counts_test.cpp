// The game's whole in-house chain against the ad server keeping its counts in SQLite: what
// the game posted is what the server's `stats` command prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "qor/ads/const_value.h"
#include "tests/qor/pim_ads/pim_ads_test_env.h"

namespace {

using namespace PimAdsTesting;
using QOR::Ads::ConstValue;

std::string StatsOf(const std::filesystem::path& dataDir) {
    const auto out = dataDir / "stats.txt";
    const std::string command = std::string(SP_HOUSE_AD_SERVER_EXE) + " stats --data-dir " +
                                dataDir.string() + " > " + out.string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PimAdsStoredCounts, TheCountsTheGameSentAreTheCountsStatsPrints) {
    DataFolderGuard data;
    const auto serverDir = DataDir() / "server";
    std::filesystem::create_directories(serverDir);
    Tools::HouseAdServerOptions options = ServerOptions();
    options.store = Tools::StoreKind::Sqlite;
    options.storeLocation = (serverDir / "house-ad-server.sqlite").string();
    options.hashSecret = std::string(32, 's');
    Tools::HouseAdServer server(options);
    ASSERT_TRUE(server.Start());
    {
        PimAdsRun run(server);
        auto* manager = run.StartManager();
        ASSERT_TRUE(run.Until([&] { return manager->HasAdsFromServer(); }));
        // Two shows, one click on the install button of the first.
        for (int show = 0; show < 2; ++show) {
            bool closed = false;
            ASSERT_TRUE(manager->ShowInterstitial([&](bool) { closed = true; }));
            if (show == 0) {
                ASSERT_TRUE(
                    run.harness.Tap("AdsManager/Interstitials ads landscape/InfoBar/downloadBtn"));
            }
            run.harness.StepSeconds(5.5);
            ASSERT_TRUE(run.harness.Tap("AdsManager/Interstitials ads landscape/closeBtn"));
            ASSERT_TRUE(run.Until([&] { return closed; }));
        }
        ASSERT_TRUE(run.Until([&] {
            return server.CommandCount(ConstValue::AdImpression) == 2 &&
                   server.CommandCount(ConstValue::AdCount) == 2 &&
                   server.CommandCount(ConstValue::AdClick) == 1;
        }));
    }
    server.Stop();
    const std::string table = StatsOf(serverDir);
    // Game "default" (the command line's key), the posts' row: 2 impressions, 2 counts, 1 click.
    EXPECT_TRUE(std::regex_search(table, std::regex(R"(default\s+-\s+0\s+2\s+2\s+1\s+50\.00%)")))
        << table;
    EXPECT_TRUE(std::regex_search(table, std::regex(R"(default\s+1\s+1\s+0\s+0\s+0)"))) << table;
}

}  // namespace
