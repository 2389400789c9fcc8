/*
 * Checks the hand-over from a completion source to the tasks taken from it: the source settles
 * once, and tasks obtained before or after that see the same outcome. Plain continuations run on
 * whichever thread settles the source, while main-thread continuations wait for a frame and depend
 * on their owner.
 */
#include "services/common/task.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"

namespace {

using Services::Task;
using Services::TaskCompletionSource;

TEST(Task, ResultAndFaultStatesFollowTheSource) {
    TaskCompletionSource<int> ok;
    Task<int> task = ok.GetTask();
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(task.Result(), std::nullopt);
    EXPECT_TRUE(ok.SetResult(7));
    // The first outcome wins: a later attempt returns false and changes nothing, so the task stays
    // unfaulted with 7.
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
    // Must be read before the join, because a joined std::thread no longer reports its id.
    const auto completerId = completer.get_id();
    completer.join();
    EXPECT_EQ(ranOn, completerId);
    EXPECT_EQ(seen, 3);

    // The source is already settled, so this continuation runs inside the call, on the caller's
    // thread.
    source.GetTask().ContinueWith([&](const Task<int>&) { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Adds no behaviour; its handle ties a continuation to the life of a game object.
struct Waiter : Engine::NeverCloned<Waiter> {};

TEST(Task, MainThreadContinuationRunsAtTheNextFrameWhileItsOwnerLives) {
    Engine::Harness harness;
    auto* waiter = Engine::GameObject::Create("Waiter")->AddComponent<Waiter>();
    auto* gone = Engine::GameObject::Create("Gone")->AddComponent<Waiter>();
    TaskCompletionSource<int> source;
    std::vector<std::string> ran;
    std::thread::id ranOn;
    source.GetTask().ContinueOnMainThread(waiter->handle(), [&](const Task<int>& t) {
        ranOn = std::this_thread::get_id();
        ran.push_back("waiter " + std::to_string(*t.Result()));
    });
    source.GetTask().ContinueOnMainThread(gone->handle(),
                                          [&](const Task<int>&) { ran.push_back("gone"); });
    Engine::Destroy(gone->gameObject());
    // Lets the destruction take effect before the source is settled, so the continuation's owner
    // is gone by then.
    harness.StepFrame();
    std::thread([&] { source.SetResult(5); }).join();
    // Settling from another thread only queues the work; nothing runs until the next frame is
    // stepped here.
    EXPECT_TRUE(ran.empty());
    harness.StepFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"waiter 5"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
