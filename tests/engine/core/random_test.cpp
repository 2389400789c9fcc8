/*
 * Checks the integer and float ranges of Random and its repeatability, seeding with InitState
 * before drawing so that a failure can be reproduced.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Engine;

namespace {

TEST(Random, IntRangeIsHalfOpenAndCoversEveryValue) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range returns its first argument instead of failing, and 4 to 5 holds
    // just one value since the upper bound is excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(9, 3), 9);
    EXPECT_EQ(Random::Range(4, 5), 4);
}

TEST(Random, FloatRangeStaysInsideWithBothEndsReachable) {
    Random::InitState(11);
    // Both extremes start at the opposite end, so the draws can only pull them outwards.
    float low = 1, high = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = Random::Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameSequence) {
    auto draw = [](std::uint32_t seed) {
        Random::InitState(seed);
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) values.push_back(Random::Range(0, 1000) + Random::value());
        return values;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

}  // namespace
