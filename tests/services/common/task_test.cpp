/*
 * Checks that a task mirrors the source that completes it, and on which thread its continuations
 * run.
 */
#include "services/common/task.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Services::Task;
using Services::TaskCompletionSource;

TEST(Task, ResultAndFaultStatesFollowTheSource) {
    TaskCompletionSource<int> ok;
    Task<int> task = ok.GetTask();
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(task.Result(), std::nullopt);
    EXPECT_TRUE(ok.SetResult(7));
    // The first outcome stands: a later result or error is refused with false and changes nothing.
    EXPECT_FALSE(ok.SetError("late"));
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(task.Result(), 7);

    TaskCompletionSource<int> bad;
    EXPECT_TRUE(bad.SetError("broken"));
    EXPECT_FALSE(bad.SetResult(1));
    EXPECT_TRUE(bad.GetTask().IsCompleted());
    EXPECT_TRUE(bad.GetTask().IsFaulted());
    EXPECT_EQ(bad.GetTask().Result(), std::nullopt);
    EXPECT_EQ(bad.GetTask().Error(), "broken");
}

TEST(Task, ContinuationRunsOnTheCompletingThreadOrAtOnceWhenDone) {
    TaskCompletionSource<int> source;
    std::thread::id ranOn;
    int seen = 0;
    source.GetTask().ContinueWith([&](const Task<int>& t) {
        ranOn = std::this_thread::get_id();
        seen = *t.Result();
    });
    std::thread completer([&] { source.SetResult(3); });
    const auto completerId = completer.get_id();
    completer.join();
    // Reading ranOn and seen without a lock is sound because join has already ended the thread
    // that wrote them.
    EXPECT_EQ(ranOn, completerId);
    EXPECT_EQ(seen, 3);

    // The task is already done, so the continuation runs inside this call, on the test's own
    // thread.
    source.GetTask().ContinueWith([&](const Task<int>&) { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
