/*
 * Checks the queue that carries calls from other threads to the engine's main thread. Post stores
 * a call together with a Handle to the object it is for, and the next StepFrame runs the stored
 * calls in order. The handle decides whether a call still runs: calls for a destroyed object are
 * dropped, WhenEnabled calls wait for their behaviour, and an empty handle ties the call to
 * nothing. The fixture's ran list records which calls ran.
 */
#include "engine/core/main_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"

namespace Engine {
namespace {

struct Target : NeverCloned<Target> {};

struct MainThreadFixture : ::testing::Test {
    // Must stay the first member: members are initialized in order, and creating the object below
    // needs a running engine.
    Harness harness;
    GameObject* object = GameObject::Create("Target");
    Target* target = object->AddComponent<Target>();
    std::vector<std::string> ran;

    void PostRecord(Handle to, std::string name,
                    MainThread::Delivery delivery = MainThread::Delivery::WhileAlive) {
        MainThread::Post(to, [this, name] { ran.push_back(name); }, delivery);
    }
};

TEST_F(MainThreadFixture, CallsFromAnotherThreadRunOnTheMainThreadAtTheNextFrameInOrder) {
    std::thread::id ranOn;
    std::thread worker([&] {
        PostRecord(target->handle(), "A");
        MainThread::Post(target->handle(), [&] { ranOn = std::this_thread::get_id(); });
        PostRecord(Handle{}, "B");
    });
    // The join comes before ran is read, so the checks do not race with the worker, and all three
    // calls are known to be queued.
    worker.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(MainThread::PendingCount(), 3u);
    harness.StepFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(MainThread::PendingCount(), 0u);
}

TEST_F(MainThreadFixture, CallsForADestroyedObjectAreDropped) {
    // Copied now, because target must not be dereferenced once the object is destroyed.
    const Handle gone = target->handle();
    PostRecord(target->handle(), "component");
    PostRecord(object->handle(), "object");
    PostRecord(Handle{}, "nobody's");
    Destroy(object);
    harness.StepFrame();  // destroyed at the end of this frame: the calls still ran
    EXPECT_EQ(ran, (std::vector<std::string>{"component", "object", "nobody's"}));
    ran.clear();
    PostRecord(gone, "late");
    PostRecord(Handle{}, "still runs");
    harness.StepFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"still runs"}));
}

TEST_F(MainThreadFixture, CallsPostedDuringTheFlushRunInTheSameFrame) {
    MainThread::Post(target->handle(), [&] {
        ran.push_back("first");
        PostRecord(target->handle(), "posted by first");
    });
    PostRecord(target->handle(), "second");
    harness.StepFrame();
    // A call posted during the flush goes to the back of the queue, behind "second", but does not
    // wait for another frame.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST_F(MainThreadFixture, WhenEnabledCallsWaitForTheBehaviourInTheirOrder) {
    target->SetEnabled(false);
    PostRecord(target->handle(), "1", MainThread::Delivery::WhenEnabled);
    PostRecord(target->handle(), "always", MainThread::Delivery::WhileAlive);
    PostRecord(target->handle(), "2", MainThread::Delivery::WhenEnabled);
    // The waiting calls are neither lost nor run over several frames, and they do not hold back
    // "always", which was posted between them.
    harness.StepFrames(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"always"}));
    target->SetEnabled(true);
    harness.StepFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"always", "1", "2"}));
}

TEST_F(MainThreadFixture, AThrowingCallEndsTheFrameAndTheRestRunNextFrame) {
    MainThread::Post(target->handle(), [] { throw std::runtime_error("broken"); });
    PostRecord(target->handle(), "after");
    // The exception is logged and ends this flush, so "after" stays queued until the next frame.
    harness.StepFrame();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "MAIN THREAD: a posted call threw: broken"));
    harness.StepFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
}

TEST_F(MainThreadFixture, AFreshEngineStartsWithoutTheOldOnesCalls) {
    PostRecord(Handle{}, "old");
    // Made after the post, while the fixture's harness still exists; starting it must empty the
    // queue.
    Harness fresh;
    fresh.StepFrame();
    EXPECT_TRUE(ran.empty());
}

TEST_F(MainThreadFixture, TheEngineLoopsThreadIsTheMainThread) {
    EXPECT_TRUE(MainThread::IsCurrent());
    bool onWorker = true;
    std::thread([&] { onWorker = MainThread::IsCurrent(); }).join();
    EXPECT_FALSE(onWorker);
}

}  // namespace
}  // namespace Engine
