// A short monkey over the whole game, through the real executable: a few seeds, online and
// offline, with the local in-house ad server working or failing, each a few thousand events;
// any fault fails the test with the monkey's report.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "tests/e2e/app_run.h"
#include "tools/house_ad_server/house_ad_server.h"

namespace ShapePuzzle {
namespace {
using namespace Test;

struct MonkeyRun {
    unsigned seed;
    const char* extra;                    // more options
    const char* name;                     // of the test case
    bool houseAds = false;                // a local in-house ad server started for the run
    std::set<Tools::ServerFault> faults;  // what that server does wrong, on every route
};

void PrintTo(const MonkeyRun& run, std::ostream* out) {
    *out << run.name;
}

class GameMonkey : public AppFolder, public ::testing::WithParamInterface<MonkeyRun> {};

TEST_P(GameMonkey, PlaysThousandsOfRandomEventsWithoutAFault) {
    const MonkeyRun& run = GetParam();
    std::optional<Tools::HouseAdServer> server;
    std::string env;
    if (run.houseAds) {
        Tools::HouseAdServerOptions options;
        options.port = 0;
        options.apiKey = "monkey-key-0123456789";
        options.requestLogPath = "/dev/null";
        options.faults.active = run.faults;
        options.faults.scope = "all";
        options.faults.delayMs = 400;
        server.emplace(options);
        ASSERT_TRUE(server->Start());
        env = "HOUSE_AD_URL=" + server->ApiBaseUrl() + " HOUSE_AD_API_KEY=" + options.apiKey;
    }
    const Outcome outcome =
        RunApp("--headless --size 320x180 --monkey 3000 --seed " + std::to_string(run.seed) +
                   " --data-dir " + (folder / "data").string() + " " + run.extra,
               330, env);
    if (server) {
        // A working server hears the device's token; a failing one may never get that far
        // before the monkey leaves the game (and a new start asks again).
        if (run.faults.empty()) {
            EXPECT_GT(server->CommandCount("token"), 0);
        }
        server->Stop();
    }
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(
        outcome.output.find("monkey: 3000 events, seed " + std::to_string(run.seed) + ": no fault"),
        std::string::npos)
        << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, GameMonkey,
    ::testing::Values(MonkeyRun{1, "", "Seed1"}, MonkeyRun{2, "", "Seed2HouseAds", true},
                      MonkeyRun{3, "--offline", "Seed3Offline"},
                      MonkeyRun{4,
                                "",
                                "Seed4HouseAdsDropAndDelay",
                                true,
                                {Tools::ServerFault::Drop, Tools::ServerFault::Delay}},
                      MonkeyRun{5,
                                "",
                                "Seed5HouseAdsNotJsonAndTruncated",
                                true,
                                {Tools::ServerFault::NotJson, Tools::ServerFault::Truncate}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppFolder, MonkeyOptionsThatCannotRunExitWithTwo) {
    for (const char* args : {"--headless --monkey 0", "--monkey 10", "--headless --monkey many",
                             "--headless --monkey 5 --script s.txt"}) {
        EXPECT_EQ(RunApp(args).status, 2) << args;
    }
}

TEST_F(AppFolder, AMonkeyWithoutADataFolderLeavesThePlayersProgressAlone) {
    // The player's own data folder (XDG_DATA_HOME) gets nothing from a monkey run.
    const auto home = folder / "home";
    const Outcome outcome = RunApp("--headless --size 320x180 --monkey 200 --seed 4", 60,
                                   "XDG_DATA_HOME=" + home.string());
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_FALSE(std::filesystem::exists(home / "shape-puzzle"));
}

}  // namespace
}  // namespace ShapePuzzle
