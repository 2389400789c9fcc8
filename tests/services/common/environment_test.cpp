/*
 * Checks that environment values are read as text, numbers or switches, and that an absent or
 * unreadable value comes back as an empty optional.
 */
#include "services/common/environment.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"

namespace {

TEST(Environment, TypedReadsAcceptGoodValuesAndLogBadOnes) {
    Engine::LogCapture capture;
    const auto env = Services::Environment::FromMap(
        {{"N", "2.5"}, {"BAD_N", "12x"}, {"ON", "yes"}, {"OFF", "0"}, {"BAD_B", "maybe"}});
    EXPECT_EQ(env.GetNumber("N"), 2.5);
    // The digits in front are not enough: the whole text must be a number, so "12x" does not
    // become 12.
    EXPECT_EQ(env.GetNumber("BAD_N"), std::nullopt);
    EXPECT_EQ(env.GetBool("ON"), true);
    EXPECT_EQ(env.GetBool("OFF"), false);
    EXPECT_EQ(env.GetBool("BAD_B"), std::nullopt);
    EXPECT_EQ(env.Get("MISSING"), std::nullopt);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "BAD_N='12x' is not a number"));
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "BAD_B='maybe' is not a switch"));
}

TEST(Environment, ProcessReadsTheRealEnvironment) {
    const auto env = Services::Environment::Process();
    // Relies on PATH being set wherever the tests run.
    EXPECT_TRUE(env.Get("PATH").has_value());
    EXPECT_FALSE(env.Get("SP_SURELY_NOT_SET_ANYWHERE_42").has_value());
}

}  // namespace
