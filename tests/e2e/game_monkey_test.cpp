// A short monkey over the whole game, through the real executable: a few seeds, online and
// offline, each a few thousand events; any fault fails the test with the monkey's report.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/app_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;

struct MonkeyRun {
    unsigned seed;
    const char* extra;  // more options
    const char* name;   // of the test case
};

class GameMonkey : public AppFolder, public ::testing::WithParamInterface<MonkeyRun> {};

TEST_P(GameMonkey, PlaysThousandsOfRandomEventsWithoutAFault) {
    const MonkeyRun& run = GetParam();
    const Outcome outcome =
        RunApp("--headless --size 320x180 --monkey 3000 --seed " + std::to_string(run.seed) +
                   " --data-dir " + (folder / "data").string() + " " + run.extra,
               330);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(
        outcome.output.find("monkey: 3000 events, seed " + std::to_string(run.seed) + ": no fault"),
        std::string::npos)
        << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(Seeds, GameMonkey,
                         ::testing::Values(MonkeyRun{1, "", "Seed1"}, MonkeyRun{2, "", "Seed2"},
                                           MonkeyRun{3, "--offline", "Seed3Offline"}),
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
