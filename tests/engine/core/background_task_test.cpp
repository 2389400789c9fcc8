/*
 * Runs each case against BackgroundTask twice, once per TaskLane mode, using a Harness whose
 * stepped frames deliver completions on the test's own thread. A test starts a task with a work
 * function and a done function, then steps frames, cancels, or finishes it, and checks which of
 * the two ran and where. The lane mode is process-wide, so the fixture saves it and puts it back.
 * Tests that need work to block until signalled do so only in the Threads form, since between
 * frames the same wait would stall the frame itself.
 */
#include "engine/core/background_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/task_lane.h"

namespace Engine {
namespace {

using namespace std::chrono_literals;

struct Owner : NeverCloned<Owner> {};

// Each case runs in both forms: a thread per task, and no threads at all.
class BackgroundTaskTest : public ::testing::TestWithParam<TaskLane::Mode> {
protected:
    // The mode is saved in the initialiser list, before the body overwrites it; the harness and
    // owner are also built before the switch.
    BackgroundTaskTest() : saved(TaskLane::CurrentMode()) { TaskLane::SetMode(GetParam()); }
    ~BackgroundTaskTest() override {
        // Outstanding work is cancelled while this test's mode is still set and the harness,
        // destroyed after this body, still exists.
        BackgroundTask::CancelAll();
        TaskLane::SetMode(saved);
    }
    bool Threaded() const { return GetParam() == TaskLane::Mode::Threads; }
    // Steps frames until the task has completed, giving a thread real time (at most 5 s).
    bool StepUntilDone(const BackgroundTask& task) {
        const auto limit = std::chrono::steady_clock::now() + 5s;
        while (task.IsRunning() && std::chrono::steady_clock::now() < limit) {
            harness.StepFrame();
            std::this_thread::sleep_for(1ms);
        }
        // Asks the task rather than the clock, so a completion on the very last step still counts
        // as success.
        return !task.IsRunning();
    }

    TaskLane::Mode saved;
    Harness harness;
    Owner* owner = GameObject::Create("Owner")->AddComponent<Owner>();
};

TEST_P(BackgroundTaskTest, WorkRunsOffTheFrameAndDoneOnTheMainThreadAtALaterFrame) {
    BackgroundTask task;
    std::thread::id workedOn;
    std::thread::id doneOn;
    int result = 0;
    task.Start(
        owner->handle(),
        [&](std::stop_token) {
            workedOn = std::this_thread::get_id();
            result = 42;
        },
        [&] { doneOn = std::this_thread::get_id(); });
    EXPECT_TRUE(task.IsRunning());
    EXPECT_EQ(doneOn, std::thread::id{}) << "never inside Start";
    ASSERT_TRUE(StepUntilDone(task));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(doneOn, std::this_thread::get_id());
    // With threads the two ids must differ; between frames both are the main thread, so both sides
    // are false.
    EXPECT_EQ(workedOn != doneOn, Threaded());
    // The lane is freed once the work has returned.
    harness.StepFrame();
    EXPECT_EQ(BackgroundTask::WorkingCount(), 0u);
}

TEST_P(BackgroundTaskTest, DoneIsDroppedWhenTheOwnerDies) {
    BackgroundTask task;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> sawStop{false};
    bool done = false;
    const bool wait = Threaded();  // between frames, work that waits would block the frame
    std::promise<void> started;
    task.Start(
        owner->handle(),
        [released, &sawStop, &started, wait](std::stop_token stop) {
            started.set_value();
            while (wait && !stop.stop_requested() &&
                   released.wait_for(1ms) != std::future_status::ready) {
            }
            sawStop = stop.stop_requested();
        },
        [&] { done = true; });
    // Makes sure the work is already running when its owner is destroyed, so the stop has to reach
    // a live loop.
    if (wait) started.get_future().wait();
    Destroy(owner->gameObject());
    harness.StepFrames(2);  // the owner goes; the task is told to stop
    if (Threaded()) {
        BackgroundTask::CancelAll();  // waits: the work returns because it saw the stop
        // The release promise is still unset here, so only a stop request can have ended the loop.
        EXPECT_TRUE(sawStop);
    }
    release.set_value();
    harness.StepFrames(3);
    EXPECT_FALSE(done);
}

TEST_P(BackgroundTaskTest, CancelledOrDestroyedTasksNeverCompleteAndRestartReplaces) {
    // Each completion adds its own amount, so the total tells which ones ran: 1001 would mean the
    // replaced start also completed.
    int completions = 0;
    {
        BackgroundTask destroyed;
        destroyed.Start(owner->handle(), [](std::stop_token) {}, [&] { completions += 100; });
    }
    BackgroundTask cancelled;
    cancelled.Start(owner->handle(), [](std::stop_token) {}, [&] { completions += 10; });
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.IsRunning());
    BackgroundTask restarted;
    restarted.Start(owner->handle(), [](std::stop_token) {}, [&] { completions += 1000; });
    restarted.Start(owner->handle(), [](std::stop_token) {}, [&] { completions += 1; });
    ASSERT_TRUE(StepUntilDone(restarted));
    harness.StepFrames(3);
    EXPECT_EQ(completions, 1);
}

TEST_P(BackgroundTaskTest, FinishNowWaitsForTheWorkAndCompletesAtOnce) {
    BackgroundTask task;
    std::atomic<int> worked{0};
    int done = 0;
    // An empty handle ties the task to no owner.
    task.Start(
        Handle{},
        [&](std::stop_token) {
            std::this_thread::sleep_for(5ms);
            ++worked;
        },
        [&] { ++done; });
    task.FinishNow();
    EXPECT_EQ(worked, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(task.IsRunning());
    harness.StepFrames(2);  // the queued completion finds the task finished
    EXPECT_EQ(done, 1);
}

TEST_P(BackgroundTaskTest, CancelAndWaitReturnsOnlyOnceTheWorkHasReturned) {
    if (!Threaded()) GTEST_SKIP() << "between frames, work that waits would block the frame";
    BackgroundTask task;
    std::atomic<bool> returned{false};
    std::promise<void> started;
    task.Start(
        Handle{},
        [&](std::stop_token stop) {
            started.set_value();
            while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
            returned = true;
        },
        [] {});
    // Without this wait the cancel could come before the work began, and the flag would prove
    // nothing about waiting for it.
    started.get_future().wait();
    task.CancelAndWait();
    EXPECT_TRUE(returned);
}

INSTANTIATE_TEST_SUITE_P(Forms, BackgroundTaskTest,
                         ::testing::Values(TaskLane::Mode::Threads, TaskLane::Mode::BetweenFrames),
                         [](const auto& info) {
                             // The returned text becomes the test name's suffix, so a failure
                             // shows which form broke.
                             return info.param == TaskLane::Mode::Threads ? "Threads"
                                                                          : "BetweenFrames";
                         });

}  // namespace
}  // namespace Engine
