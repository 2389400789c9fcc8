/*
 * Runs DelayCallMaster's routines on a host component and checks when their callbacks fire, in
 * seconds, in frames or at the end of a frame. Callbacks write to locals captured by reference,
 * which the assertions read between harness steps. Passing false as the last argument of a timed
 * call ties it to game time, which stands still at time scale zero.
 */
#include "qor/common/delay_call_master.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/time.h"
#include "tests/qor/common/host_component.h"

using namespace Engine;
using QOR::Common::DelayCallMaster;

namespace {
using Host = QOR::Common::Testing::Host;

struct DelayFixture : ::testing::Test {
    Harness harness;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    // The time scale is global, so it is put back here even when a test fails halfway; a scale
    // left at 0 could freeze a later test.
    void TearDown() override { Time::SetTimeScale(1); }
};
}  // namespace

TEST_F(DelayFixture, CountedRepeatCallsFirstThenEveryRate) {
    std::vector<std::pair<int, double>> calls;
    RoutineHandle routine = host->StartRoutine(DelayCallMaster::RepeatCall(
        1, 3, [&](int n) { calls.emplace_back(n, Time::unscaledTime()); }, true));
    ASSERT_EQ(calls.size(), 1u);
    // Calls fall at 0, 1 and 2 seconds; the extra 0.05 makes sure the one at 2 seconds has run.
    harness.StepSeconds(2.05);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NEAR(calls[1].second - calls[0].second, 1.0, 0.02);
    EXPECT_NEAR(calls[2].second - calls[0].second, 2.0, 0.02);
    EXPECT_TRUE(routine.IsRunning());  // ends one rate after the last call
    harness.StepSeconds(1.0);
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(DelayFixture, CountedRepeatWithNoCallsEndsAtOnce) {
    int calls = 0;
    RoutineHandle routine = host->StartRoutine(DelayCallMaster::RepeatCall(
        1, 0, [&](int) { ++calls; }, false));
    // No frame has been stepped yet: a count of 0 ends the routine inside StartRoutine.
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_EQ(calls, 0);
}

TEST_F(DelayFixture, GameTimeWaitStandsStillAtTimeScaleZero) {
    bool ran = false;
    Time::SetTimeScale(0);
    host->StartRoutine(DelayCallMaster::WaitAndDoIE(
        2, [&] { ran = true; }, false));
    harness.StepSeconds(5);
    EXPECT_FALSE(ran);
    Time::SetTimeScale(1);
    harness.StepSeconds(2.1);
    EXPECT_TRUE(ran);
}

TEST_F(DelayFixture, EndlessRepeatRunsUntilStopped) {
    int calls = 0;
    RoutineHandle routine = host->StartRoutine(DelayCallMaster::RepeatCall(
        0.5f, [&] { ++calls; }, true));
    // Calls at 0, 0.5, 1, 1.5 and 2 seconds make five.
    harness.StepSeconds(2.05);
    EXPECT_EQ(calls, 5);
    host->StopRoutine(routine);
    harness.StepSeconds(2);
    EXPECT_EQ(calls, 5);
}

TEST_F(DelayFixture, EndlessNumberedRepeatCountsItsCallsOnGameTime) {
    std::vector<int> numbers;
    RoutineHandle routine = host->StartRoutine(DelayCallMaster::RepeatCall(
        1, [&](int n) { numbers.push_back(n); }, false));
    Time::SetTimeScale(0);
    harness.StepSeconds(3);
    EXPECT_EQ(numbers, (std::vector<int>{0}));  // called at once, then frozen with game time
    Time::SetTimeScale(1);
    // Game time restarts from the call numbered 0, so calls 1, 2 and 3 come after 1, 2 and 3 more
    // seconds.
    harness.StepSeconds(3.05);
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3}));
    host->StopRoutine(routine);
    harness.StepSeconds(2);
    EXPECT_EQ(numbers.size(), 4u);
}

TEST_F(DelayFixture, FrameWaits) {
    std::uint64_t ranAt = 0;
    std::uint64_t startedAt = Time::frameCount();
    host->StartRoutine(DelayCallMaster::WaitForFrame([&] { ranAt = Time::frameCount(); }, 2));
    // The third step goes one past the wait of 2, so a second run of the callback would overwrite
    // ranAt and show up.
    harness.StepFrames(3);
    EXPECT_EQ(ranAt, startedAt + 2);

    bool immediate = false;
    host->StartRoutine(DelayCallMaster::WaitForFrame([&] { immediate = true; }, 0));
    EXPECT_TRUE(immediate);

    bool endOfFrame = false;
    host->StartRoutine(DelayCallMaster::WaitForEndOfFrame([&] { endOfFrame = true; }));
    EXPECT_FALSE(endOfFrame);
    harness.StepFrame();
    EXPECT_TRUE(endOfFrame);
}

TEST_F(DelayFixture, AbsentCallbacksAreSkipped) {
    RoutineHandle routine = host->StartRoutine(DelayCallMaster::WaitAndDoIE(0.1f, nullptr, true));
    harness.StepSeconds(0.2);
    EXPECT_FALSE(routine.IsRunning());
}
