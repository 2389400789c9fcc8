/*
 * Drives Timer through a fixture that appends its callbacks to one list of strings, so a single
 * comparison checks which calls came, with what values and in what order. A count reports its
 * start and first value inside Start, then goes down once a second as frames are stepped. The
 * second argument of Start chooses real time when true and game time when false.
 */
#include "qor/common/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/time.h"
#include "tests/qor/common/host_component.h"

using namespace Engine;
using QOR::Common::Timer;

namespace {

using Host = QOR::Common::Testing::Host;

// A timer on a fresh host that writes what it reports into `events`.
struct TimerFixture : ::testing::Test {
    Harness harness;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    // Members are built in the order of declaration, so the host has to stand before the timer
    // that takes it.
    Timer timer{host};
    std::vector<std::string> events;

    void SetUp() override {
        timer.OnStart = [this] { events.push_back("start"); };
        timer.OnTimeChange = [this](int t) { events.push_back(std::to_string(t)); };
        timer.OnDone = [this] { events.push_back("done"); };
    }
    // Puts the global time scale back, as a test here sets it to 0.
    void TearDown() override { Time::SetTimeScale(1); }
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(TimerFixture, ZeroOrNegativeStartFinishesBeforeStartReturns) {
    // No frame is stepped: the whole sequence comes out of the call itself. The start value is
    // reported as given, so -2 below is not raised to 0.
    timer.Start(0, false);
    EXPECT_EQ(events, (Events{"start", "0", "done"}));
    EXPECT_FALSE(timer.IsRunning);
    events.clear();
    timer.Start(-2, true);
    EXPECT_EQ(events, (Events{"start", "-2", "done"}));
}

TEST_F(TimerFixture, CountsWholeSecondsThenDone) {
    timer.Start(3, false);
    EXPECT_EQ(events, (Events{"start", "3"}));
    EXPECT_TRUE(timer.IsRunning);
    harness.StepSeconds(1.01);
    EXPECT_EQ(events.back(), "2");
    // With 3.01 seconds gone in total, 1 came at two seconds and 0 at three, with done straight
    // after 0.
    harness.StepSeconds(2.0);
    EXPECT_EQ(events, (Events{"start", "3", "2", "1", "0", "done"}));
    EXPECT_FALSE(timer.IsRunning);
}

TEST_F(TimerFixture, RealTimeCountsWhileGameTimeIsFrozen) {
    Time::SetTimeScale(0);
    // Its start and done callbacks stay unset, so Start also has to cope with empty ones.
    Timer gameTimer(host);
    int gameTicks = 0;
    gameTimer.OnTimeChange = [&](int) { ++gameTicks; };
    gameTimer.Start(3, false);
    timer.Start(3, true);
    harness.StepSeconds(3.1);
    EXPECT_EQ(events, (Events{"start", "3", "2", "1", "0", "done"}));
    EXPECT_EQ(gameTicks, 1);  // only the start value
    EXPECT_TRUE(gameTimer.IsRunning);
}

TEST_F(TimerFixture, StopRunsDoneOnlyWhenAsked) {
    timer.Start(5, true);
    harness.StepSeconds(1.1);
    timer.Stop(true);
    EXPECT_EQ(events, (Events{"start", "5", "4", "done"}));
    harness.StepSeconds(3);
    EXPECT_EQ(events.size(), 4u);  // no further ticks

    events.clear();
    timer.Start(5, true);
    timer.Stop(false);
    harness.StepSeconds(6);
    EXPECT_EQ(events, (Events{"start", "5"}));
    // The current time goes back to 0 although no such value was reported.
    EXPECT_EQ(timer.CurrentTime(), 0);
}

TEST_F(TimerFixture, RestartReplacesTheCountWithoutDone) {
    timer.Start(5, true);
    harness.StepSeconds(1.1);
    // The running count had reached 4. It is dropped without a done, and the new one reports its
    // own start.
    timer.Start(2, true);
    harness.StepSeconds(2.1);
    EXPECT_EQ(events, (Events{"start", "5", "4", "start", "2", "1", "0", "done"}));
}

TEST_F(TimerFixture, PauseHoldsTheCountAndAddsAFullSecondAfterResume) {
    timer.Start(5, true);
    harness.StepSeconds(2.5);  // 5, 4, 3 seen; halfway through the next second
    timer.PauseClock = true;
    harness.StepSeconds(10);
    EXPECT_EQ(events.back(), "3");  // the running second ended, then the count held
    timer.PauseClock = false;
    // The wait starts afresh on resuming: 0.9 seconds is too short, and 1.1 in total brings the 2.
    harness.StepSeconds(0.9);
    EXPECT_EQ(events.back(), "3");
    harness.StepSeconds(0.2);
    EXPECT_EQ(events.back(), "2");
    // Now 3.2 seconds after resuming, so 1 and 0 have followed and the count is over.
    harness.StepSeconds(2.1);
    EXPECT_EQ(events.back(), "done");
}

TEST_F(TimerFixture, HostDeactivationEndsTheCountSilently) {
    timer.Start(3, true);
    host->gameObject()->SetActive(false);
    harness.StepSeconds(4);
    EXPECT_EQ(events, (Events{"start", "3"}));
    EXPECT_TRUE(timer.IsRunning);  // keeps its last value
}

TEST_F(TimerFixture, StopFromInsideACallbackEndsTheCountThere) {
    struct Case {
        bool callDone;
        Events expected;
    };
    const Case cases[] = {
        {true, {"start", "3", "2", "done"}},
        {false, {"start", "3", "2"}},
    };
    for (const auto& c : cases) {
        events.clear();
        timer.OnTimeChange = [&](int t) {
            events.push_back(std::to_string(t));
            // The timer is stopped from within its own tick. The count must not go on to 1, and
            // done comes only if the stop asks for it.
            if (t == 2) timer.Stop(c.callDone);
        };
        timer.Start(3, true);
        harness.StepSeconds(4);
        EXPECT_EQ(events, c.expected) << "callDone " << c.callDone;
        EXPECT_FALSE(timer.IsRunning);
    }
}

TEST_F(TimerFixture, RestartFromOnDoneRunsTheNewCountOnly) {
    int rounds = 0;
    timer.OnDone = [&] {
        events.push_back("done");
        // Only the first done starts a new count; without the condition each round would start
        // another.
        if (++rounds == 1) timer.Start(1, true);
    };
    timer.Start(1, true);
    // Two rounds of one second each end at 1 and 2 seconds, which leaves time for a stray tick of
    // the old count to show.
    harness.StepSeconds(3);
    EXPECT_EQ(events, (Events{"start", "1", "0", "done", "start", "1", "0", "done"}));
    EXPECT_FALSE(timer.IsRunning);
}
