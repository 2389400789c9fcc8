/*
 * Checks that the worker runs tasks on one thread by due time, and that stopping it drops and
 * frees what is still queued.
 */
#include "services/common/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace {

using namespace std::chrono_literals;

TEST(WorkerThread, RunsTasksOnItsOwnThreadInDueOrder) {
    Services::WorkerThread worker;
    std::mutex mutex;
    std::vector<int> order;
    std::promise<std::thread::id> ranOn;
    auto record = [&](int n) {
        std::lock_guard lock(mutex);
        order.push_back(n);
    };
    // Posted first but due last, so the expected 1, 2, 3 shows ordering by due time, with equal
    // delays kept in posting order.
    worker.Post([&] { record(3); }, 60ms);
    worker.Post([&] { record(1); });
    worker.Post([&] { record(2); });
    worker.Post([&] { ranOn.set_value(std::this_thread::get_id()); }, 120ms);
    // Blocks until the task due at 120 ms has run, by which time the three earlier ones are
    // recorded.
    const auto id = ranOn.get_future().get();
    EXPECT_EQ(id, worker.Id());
    EXPECT_NE(id, std::this_thread::get_id());
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(WorkerThread, StopDropsPendingTasksAndRefusesNewOnes) {
    std::atomic<int> ran{0};
    {
        Services::WorkerThread worker;
        worker.Post([&] { ++ran; }, 60s);
        worker.Stop();
        worker.Post([&] { ++ran; });
    }
    EXPECT_EQ(ran, 0);
}

TEST(WorkerThread, StopReleasesWhatDroppedTasksHold) {
    Services::WorkerThread worker;
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    worker.Post([held] { (void)held; }, 60s);
    // From here only the queued task owns the int, so the weak pointer shows when that task is
    // destroyed.
    held.reset();
    EXPECT_FALSE(watch.expired());
    worker.Stop();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
