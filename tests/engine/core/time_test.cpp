/*
 * Checks game time against real time on the harness's virtual clock, which moves 1/60 s per step,
 * so nothing has to wait.
 */
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include "engine/core/harness.h"

using namespace Engine;

namespace {

TEST(Time, ScaledAndRealTimeFollowTheVirtualClock) {
    Harness harness;
    EXPECT_EQ(Time::frameCount(), 0u);
    harness.StepFrames(60);
    EXPECT_EQ(Time::frameCount(), 60u);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60, 1e-12);
    Time::SetTimeScale(0.5);
    harness.StepFrames(60);
    // 60 frames at half speed add 0.5 s to the first 1.0 s, while unscaled time gains a full
    // second.
    EXPECT_NEAR(Time::time(), 1.5, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-9);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-12);
    // A negative scale is clamped to 0, which freezes game time instead of running it backwards.
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0);
    harness.StepFrame();
    EXPECT_EQ(Time::deltaTime(), 0.0);
}

TEST(Time, LongStallIsCappedForGameTimeOnly) {
    Harness harness;
    Time::SetMaximumDeltaTime(0.1);
    harness.clock().Advance(5.0);
    harness.StepFrame();
    EXPECT_NEAR(Time::deltaTime(), 0.1, 1e-12);
    // The 5 s stall plus the step's own 1/60 s; the cap leaves the unscaled value alone.
    EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0 + 1.0 / 60, 1e-9);
    // The cap is static, so 0.1 must not stay in force for later tests.
    Time::SetMaximumDeltaTime(1.0 / 3);
}

}  // namespace
