/*
 * Checks how callbacks handed over from other threads reach the main thread. SafeCallback just
 * queues them, and a frame step drains the queue in order while the component is enabled. A delay
 * of zero goes through the same queue, while a longer one counts real seconds.
 */
#include "qor/ads/safe_call_back.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/time.h"

using namespace Engine;
using QOR::Ads::SafeCallBack;

namespace {
struct Provider : Engine::NeverCloned<Provider, SafeCallBack> {};

struct SafeCallBackFixture : ::testing::Test {
    // Must stay above provider: members are initialised in declaration order, and the provider's
    // game object is created in the harness's world.
    Harness harness;
    Provider* provider = GameObject::Create("Ads")->AddComponent<Provider>();
    std::vector<std::string> ran;
    void TearDown() override { Time::SetTimeScale(1); }
};
}  // namespace

TEST_F(SafeCallBackFixture, WorkerCallbackRunsOnTheMainThreadAtTheNextFrame) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread worker(
        [&] { provider->SafeCallback([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    // Joining first makes this read free of a race. A default id equals no running thread, so it
    // shows that nothing has run yet.
    EXPECT_EQ(ranOn, std::thread::id{});
    harness.StepFrame();
    EXPECT_EQ(ranOn, mainThread);
}

TEST_F(SafeCallBackFixture, RunsInOrderAndCallbacksQueuedDuringTheDrainRunTheSameFrame) {
    provider->SafeCallback([&] { ran.push_back("A"); });
    provider->SafeCallback([&] {
        ran.push_back("B");
        // D is queued while B runs, behind the waiting C, so it comes last but still in this
        // frame.
        provider->SafeCallback([&] { ran.push_back("D"); });
    });
    provider->SafeCallback([&] { ran.push_back("C"); });
    harness.StepFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(SafeCallBackFixture, ZeroDelayGoesThroughTheQueue) {
    provider->DelayCallback(0, [&] { ran.push_back("f"); });
    EXPECT_TRUE(ran.empty());
    harness.StepFrame();
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(SafeCallBackFixture, DelayCountsRealTimeEvenWhenTheGameIsFrozen) {
    Time::SetTimeScale(0);
    provider->DelayCallback(2, [&] { ran.push_back("f"); });
    harness.StepSeconds(1.9);
    EXPECT_TRUE(ran.empty());
    harness.StepSeconds(0.2);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(SafeCallBackFixture, AbsentCallbacksAreIgnored) {
    provider->SafeCallback(nullptr);
    provider->DelayCallback(0, nullptr);
    provider->DelayCallback(1, nullptr);
    harness.StepSeconds(1.5);
    EXPECT_TRUE(harness.Log().Lines().empty());
}

TEST_F(SafeCallBackFixture, DisabledProviderKeepsItsQueueForTheNextEnabledFrame) {
    provider->SetEnabled(false);
    provider->SafeCallback([&] { ran.push_back("later"); });
    harness.StepFrames(3);
    EXPECT_TRUE(ran.empty());
    provider->SetEnabled(true);
    harness.StepFrame();
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(SafeCallBackFixture, ThrowingCallbackLeavesTheRestForTheNextFrame) {
    // The throw ends this frame's drain. The callback must already be off the queue by then, or it
    // would throw again next frame and "after" would still not run.
    provider->SafeCallback([] { throw std::runtime_error("ad callback failed"); });
    provider->SafeCallback([&] { ran.push_back("after"); });
    harness.StepFrame();
    EXPECT_TRUE(ran.empty());
    harness.StepFrame();
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(SafeCallBackFixture, ManyProducerThreadsLoseNothing) {
    std::atomic<int> count{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) provider->SafeCallback([&] { ++count; });
        });
    }
    // Drain while the producers are still appending.
    while (count < 2000) {
        harness.StepFrame();
        // The cap keeps a lost callback from hanging the test; the count check at the end then
        // fails instead.
        if (Time::frameCount() > 10000) break;
    }
    // Join before the last step, so that whatever was appended after the loop gave up is drained
    // too: 4 threads times 500 calls make 2000.
    for (auto& producer : producers) producer.join();
    harness.StepFrame();
    EXPECT_EQ(count.load(), 2000);
}
