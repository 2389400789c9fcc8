// The game's whole in-house chain against the ad server keeping its counts in SQLite: what
// the game posted, per creative shown, is what the server's `stats` command prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

#include "engine/ui/text.h"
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
    // Per creative shown (its title names it: "Sample Game N" is creative N): impressions,
    // counts and clicks.
    std::map<int, std::array<int, 3>> sent;
    {
        PimAdsRun run(server);
        auto* manager = run.StartManager();
        ASSERT_TRUE(run.Until([&] { return manager->HasAdsFromServer(); }));
        // Wait for every creative, so the shows draw from all three.
        ASSERT_TRUE(run.Until([&] {
            const auto& assets = manager->ListAdAssets();
            return std::all_of(assets.begin(), assets.end(),
                               [](const auto& a) { return a->Able(); });
        }));
        // Four shows, a click on the install button of the first and the third.
        const std::string format = "AdsManager/Interstitials ads landscape/";
        for (int show = 0; show < 4; ++show) {
            bool closed = false;
            ASSERT_TRUE(manager->ShowInterstitial([&](bool) { closed = true; }));
            const auto* title = run.harness.Find(format + "InfoBar/nameText");
            ASSERT_NE(title, nullptr);
            const std::string name = title->GetComponent<Engine::UI::Text>()->text();
            ASSERT_EQ(name.rfind("Sample Game ", 0), 0u) << name;
            auto& counts = sent[std::stoi(name.substr(12))];
            ++counts[0];
            ++counts[1];
            if (show % 2 == 0) {
                ASSERT_TRUE(run.harness.Tap(format + "InfoBar/downloadBtn"));
                ++counts[2];
            }
            run.harness.StepSeconds(5.5);
            ASSERT_TRUE(run.harness.Tap(format + "closeBtn"));
            ASSERT_TRUE(run.Until([&] { return closed; }));
        }
        ASSERT_TRUE(run.Until([&] {
            return server.CommandCount(ConstValue::AdImpression) == 4 &&
                   server.CommandCount(ConstValue::AdCount) == 4 &&
                   server.CommandCount(ConstValue::AdClick) == 2;
        }));
    }
    server.Stop();
    ASSERT_GT(sent.size(), 1u);  // the table is told apart by creative
    const std::string table = StatsOf(serverDir);
    // Game "default" (the command line's key); no post is left on creative "-".
    EXPECT_FALSE(std::regex_search(table, std::regex(R"(default\s+-\s)"))) << table;
    for (const auto& [creative, counts] : sent) {
        const std::string row = "default\\s+" + std::to_string(creative) + "\\s+\\d+\\s+" +
                                std::to_string(counts[0]) + "\\s+" + std::to_string(counts[1]) +
                                "\\s+" + std::to_string(counts[2]) + "\\s";
        EXPECT_TRUE(std::regex_search(table, std::regex(row))) << creative << "\n" << table;
    }
    EXPECT_TRUE(std::regex_search(table, std::regex(R"(total\s+\d+\s+4\s+4\s+2\s)"))) << table;
}

}  // namespace
