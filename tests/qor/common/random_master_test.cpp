/*
 * Checks the seeded random helpers: weighted choice, percentage rates, ranges with exclusions,
 * list picks and a picker that deals its items in passes. The weighted test hands its draw in, so
 * it needs no seed. The tests that check drawn values against a rate or set call InitState first,
 * which makes a failure repeatable.
 */
#include "qor/common/random_master.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/random.h"

using QOR::Common::RandomMaster;
using QOR::Common::RandomNoRepeat;

TEST(RandomMaster, WeightedIndexBounds) {
    const std::vector<float> weights{20, 30};
    // The weights add up to bounds of 20 and 50, and a draw equal to a bound belongs to the next
    // slot: 19.99 gives 0, 20 gives 1. From 50 on no weight matches and the answer is 2, one past
    // the last index.
    const std::pair<float, int> cases[] = {{0, 0},     {19.99f, 0}, {20, 1},
                                           {49.9f, 1}, {50, 2},     {100, 2}};
    for (auto [draw, index] : cases)
        EXPECT_EQ(RandomMaster::WeightedIndex(weights, draw), index) << draw;
    EXPECT_EQ(RandomMaster::WeightedIndex({}, 10), 0);
}

TEST(RandomMaster, RateZeroIsNeverTrueAndRatesFollowTheirPercentage) {
    Engine::Random::InitState(7);
    int hundred = 0, half = 0;
    for (int i = 0; i < 4000; ++i) {
        EXPECT_FALSE(RandomMaster::RandomRate(0.0f));
        hundred += RandomMaster::RandomRate(100.0f);
        half += RandomMaster::RandomRate(50.0f);
    }
    // Up to 10 misses in 4000 are tolerated at a rate of 100, while a rate of 0 must fail on all
    // draws.
    EXPECT_GE(hundred, 3990);
    EXPECT_NEAR(half, 2000, 200);
}

TEST(RandomMaster, RangeExceptNeverAnswersAnExcludedValue) {
    Engine::Random::InitState(3);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(RandomMaster::RandomRangeExcept(0, 5, {1, 3}));
    // The upper end is exclusive: 0 to 4 without 1 and 3 leaves 0, 2 and 4.
    EXPECT_EQ(seen, (std::set<int>{0, 2, 4}));
    EXPECT_EQ(RandomMaster::RandomRangeExcept(0, 3, {0, 1, 2}), 0);  // nothing left: no hang
}

TEST(RandomMaster, RandomInListOfEmptyListIsDefault) {
    EXPECT_EQ(RandomMaster::RandomInList(std::vector<int>{}), 0);
    EXPECT_EQ(RandomMaster::RandomInList(std::vector<std::string>{}), "");
    EXPECT_EQ(RandomMaster::RandomInList(std::vector<int>{9}), 9);
}

TEST(RandomNoRepeat, EveryItemOncePerPass) {
    Engine::Random::InitState(11);
    RandomNoRepeat<std::string> picker({"a", "b", "c"});
    std::vector<std::string> firstPass{picker.Random(), picker.Random(), picker.Random()};
    std::sort(firstPass.begin(), firstPass.end());
    EXPECT_EQ(firstPass, (std::vector<std::string>{"a", "b", "c"}));
    // The refill waits for the next draw, so the list of remaining items is empty between passes.
    EXPECT_TRUE(picker.ListTemp.empty());
    std::string fourth = picker.Random();
    EXPECT_EQ(picker.ListTemp.size(), 2u);  // a new pass started
    EXPECT_EQ(std::count(picker.ListTemp.begin(), picker.ListTemp.end(), fourth), 0);
}

TEST(RandomNoRepeat, SameSeedSameOrder) {
    auto draw = [] {
        Engine::Random::InitState(5);
        RandomNoRepeat<int> picker({1, 2, 3, 4, 5});
        std::vector<int> order;
        for (int i = 0; i < 10; ++i) order.push_back(picker.Random());
        return order;
    };
    // Ten draws from five items cross a refill, so the second pass must repeat as well.
    EXPECT_EQ(draw(), draw());
}
