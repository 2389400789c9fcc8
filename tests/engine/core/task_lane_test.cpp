/*
 * Runs task lanes in both of their modes: on a thread of their own, and on the main thread between
 * frames. The tests post jobs with and without delays, then stop or drain the lane and look at
 * what the jobs left in captured locals.
 */
#include "engine/core/task_lane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/harness.h"

namespace Engine {
namespace {

using namespace std::chrono_literals;

// Picks the lanes' form for one test and restores the default after it.
struct LaneMode {
    // The initializer reads the mode before the body replaces it, so the destructor puts back the
    // earlier one.
    explicit LaneMode(TaskLane::Mode mode) : saved(TaskLane::CurrentMode()) {
        TaskLane::SetMode(mode);
    }
    ~LaneMode() { TaskLane::SetMode(saved); }
    TaskLane::Mode saved;
};

TEST(TaskLane, RunsJobsOnItsOwnThreadInDueOrder) {
    // Declared before the lane, so the mode is set when the lane is built and restored only after
    // the lane is destroyed.
    LaneMode mode(TaskLane::Mode::Threads);
    TaskLane lane;
    std::mutex mutex;
    std::vector<int> order;
    std::promise<std::thread::id> ranOn;
    auto record = [&](int n) {
        std::lock_guard lock(mutex);
        order.push_back(n);
    };
    // Posted first but due last of the three records, so the expected order 1, 2, 3 shows sorting
    // by due time, with posting order kept between the two undelayed jobs.
    lane.Post([&] { record(3); }, 60ms);
    lane.Post([&] { record(1); });
    lane.Post([&] { record(2); });
    // Due 60 ms after the last record, so waiting for this promise also waits for the records.
    lane.Post([&] { ranOn.set_value(std::this_thread::get_id()); }, 120ms);
    const auto id = ranOn.get_future().get();
    EXPECT_TRUE(lane.IsThreaded());
    EXPECT_EQ(id, lane.Id());
    EXPECT_NE(id, std::this_thread::get_id());
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(TaskLane, StopDropsPendingJobsAndRefusesNewOnes) {
    for (const auto form : {TaskLane::Mode::Threads, TaskLane::Mode::BetweenFrames}) {
        LaneMode mode(form);
        std::atomic<int> ran{0};
        {
            TaskLane lane;
            lane.Post([&] { ++ran; }, 60s);
            lane.Stop();
            lane.Post([&] { ++ran; });
            // Gives the form without threads its chance to run a job that Stop should have dropped
            // or refused.
            TaskLane::RunBetweenFrames();
        }
        EXPECT_EQ(ran, 0);
    }
}

TEST(TaskLane, StopReleasesWhatDroppedJobsHold) {
    TaskLane lane;
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    lane.Post([held] { (void)held; }, 60s);
    held.reset();
    // Only the pending job owns the value now, so its expiry after Stop proves that the job itself
    // was destroyed.
    EXPECT_FALSE(watch.expired());
    lane.Stop();
    EXPECT_TRUE(watch.expired());
}

TEST(TaskLane, StopTellsTheRunningJobToReturn) {
    LaneMode mode(TaskLane::Mode::Threads);
    TaskLane lane;
    std::promise<void> started;
    std::atomic<bool> sawStop{false};
    lane.Post([&](std::stop_token stop) {
        started.set_value();
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
        sawStop = true;
    });
    // Without this wait, Stop could drop the job while it is still pending, and sawStop would stay
    // false.
    started.get_future().wait();
    lane.Stop();  // would hang if the job never saw the request
    EXPECT_TRUE(sawStop);
}

TEST(TaskLane, WithoutThreadsJobsRunBetweenFramesOnTheMainThread) {
    LaneMode mode(TaskLane::Mode::BetweenFrames);
    Harness harness;
    TaskLane lane;
    EXPECT_FALSE(lane.IsThreaded());
    std::vector<int> ran;
    std::thread::id ranOn;
    lane.Post([&] {
        ran.push_back(1);
        ranOn = std::this_thread::get_id();
        lane.Post([&] { ran.push_back(2); });  // posted meanwhile: waits for the next frame
    });
    // Not due in either frame below, so only Drain can run it.
    lane.Post([&] { ran.push_back(3); }, 1h);
    EXPECT_TRUE(ran.empty());
    harness.StepFrame();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    harness.StepFrame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    lane.Drain();  // runs what is left, due or not
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(TaskLane, DrainWaitsForEveryJobPostedSoFar) {
    LaneMode mode(TaskLane::Mode::Threads);
    TaskLane lane;
    std::atomic<int> ran{0};
    for (int i = 0; i < 5; ++i) {
        lane.Post([&] {
            std::this_thread::sleep_for(2ms);
            ++ran;
        });
    }
    lane.Drain();
    EXPECT_EQ(ran, 5);
}

}  // namespace
}  // namespace Engine
