/*
 * Checks the order of work inside one frame and the main loop that repeats it. Hooks, component
 * callbacks and routines append to the shared g_order, so a test can compare a whole frame with
 * one expected list. The fixture empties that list and installs named hooks through static calls
 * before a Harness exists, then removes them by key. The last test drives a Runtime directly on a
 * virtual clock, so pacing is measured in simulated seconds.
 */
#include "engine/core/runtime.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

using namespace Engine;

namespace {

std::vector<std::string> g_order;

class Doomed : public Cloneable<Doomed> {
public:
    void OnDestroy() override { g_order.push_back("destroy"); }
};

class Stepper : public Cloneable<Stepper> {
public:
    void Start() override {
        // The lambda captures nothing, and has to stay that way: a coroutine body reaches captures
        // through its closure object, and this temporary closure is gone once the statement ends.
        StartRoutine([]() -> Routine {
            for (;;) {
                // Waiting before the first entry means the frame that starts the routine records
                // no "routine"; the first one comes a frame later.
                co_await NextFrame{};
                g_order.push_back("routine");
            }
        }());
        StartRoutine([]() -> Routine {
            for (;;) {
                co_await WaitForEndOfFrame{};
                g_order.push_back("end of frame");
            }
        }());
    }
    void Update() override {
        g_order.push_back("Update");
        GameObject* doomed = GameObject::Create("doomed");
        doomed->AddComponent<Doomed>();
        // Destroy takes effect later in the frame: the expected lists have "destroy" after
        // "Tweens" and before "Render", not next to "Update".
        Destroy(doomed);
    }
    void LateUpdate() override { g_order.push_back("LateUpdate"); }
};

class FrameOrder : public ::testing::Test {
protected:
    void SetUp() override {
        g_order.clear();
        FrameHooks::Set("test.input", FramePhase::Input, [] { g_order.push_back("Input"); });
        FrameHooks::Set("test.network", FramePhase::Network, [] { g_order.push_back("Network"); });
        FrameHooks::Set("test.tweens", FramePhase::Tweens, [] { g_order.push_back("Tweens"); });
        FrameHooks::Set("test.render", FramePhase::Render, [] { g_order.push_back("Render"); });
    }
    void TearDown() override {
        // Covers the keyed hooks only. A hook added by id has to be removed by the test that added
        // it.
        for (const char* key : {"test.input", "test.network", "test.tweens", "test.render"}) {
            FrameHooks::Remove(std::string_view(key));
        }
    }
};

TEST_F(FrameOrder, PhasesRunInDocumentedOrder) {
    Harness harness;
    SceneManager::Register("Order", [] {
        g_order.push_back("scene");
        GameObject::Create("stepper")->AddComponent<Stepper>();
    });
    SceneManager::LoadScene("Order");
    harness.StepFrame();  // frame 1: load, Start, routines begin
    g_order.clear();
    // The old stepper has a routine waiting for this very frame. No "routine" entry may appear,
    // which shows that a routine ends with its object.
    SceneManager::LoadScene("Order");
    harness.StepFrame();
    // The old stepper goes with the load; the new one starts its routines in Start.
    EXPECT_EQ(g_order,
              (std::vector<std::string>{"scene", "Input", "Network", "Update", "LateUpdate",
                                        "Tweens", "destroy", "Render", "end of frame"}));
    g_order.clear();
    // No load this time, so the stepper from the previous frame resumes its NextFrame wait,
    // between LateUpdate and Tweens.
    harness.StepFrame();
    EXPECT_EQ(g_order,
              (std::vector<std::string>{"Input", "Network", "Update", "LateUpdate", "routine",
                                        "Tweens", "destroy", "Render", "end of frame"}));
}

TEST_F(FrameOrder, HooksAddedOrRemovedDuringAPhaseApplyNextRun) {
    Harness harness;
    int extra = 0;
    const int id = FrameHooks::Add(FramePhase::Input, [&] {
        // Both changes happen while the Input phase is running: the new hook must wait for the
        // next frame, and the removed one still counts once in total.
        FrameHooks::Add(FramePhase::Input, [&] { ++extra; });
        FrameHooks::Remove(std::string_view("test.input"));
    });
    harness.StepFrame();
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(std::count(g_order.begin(), g_order.end(), "Input"), 1);
    // Stops the hook from adding another counter in the next frame; the counter it has already
    // added stays and runs once.
    FrameHooks::Remove(id);
    harness.StepFrame();
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(std::count(g_order.begin(), g_order.end(), "Input"), 1);
    // The counter hook refers to the local variable extra, so it must be gone before the test
    // returns.
    FrameHooks::Clear();
    EXPECT_EQ(FrameHooks::Count(FramePhase::Render), 0);
}

class QuitAfter : public Cloneable<QuitAfter> {
public:
    explicit QuitAfter(int frames) : m_frames(frames) {}
    void Update() override {
        // Lowered before the comparison, so a start of 90 quits in the 90th Update. The start must
        // be at least 1, as 0 would step to -1 and miss the test.
        if (--m_frames == 0) Application::Quit();
    }
    void OnApplicationQuit() override { ++quits; }
    // Static because the component is destroyed by the time Run returns, and the count is read
    // after that.
    static inline int quits = 0;

private:
    int m_frames;
};

TEST(Runtime, RunLimitsToTargetFrameRateAndQuits) {
    VirtualClock clock;
    int quitting = 0;
    // Subscribed outside the Runtime's scope and unsubscribed by id at the end, because the
    // handler refers to a local variable.
    auto id = Application::quitting.Subscribe([&] { ++quitting; });
    {
        Runtime runtime(clock);
        EXPECT_TRUE(Application::isPlaying());
        Time::SetTargetFrameRate(30);
        QuitAfter::quits = 0;
        GameObject::Create("q")->AddComponent<QuitAfter>(90);
        EXPECT_EQ(runtime.Run(), 0);
        EXPECT_EQ(Time::frameCount(), 90u);
        // 90 / 30 = 3.0, so all 90 frames take a full 1/30 s; 89 of them would give about 2.967.
        EXPECT_NEAR(clock.Now(), 3.0, 1e-6) << "90 frames at 30 per second";
        EXPECT_EQ(QuitAfter::quits, 1);
        EXPECT_EQ(quitting, 1);
        EXPECT_EQ(GameObject::Find("q"), nullptr);
    }
    EXPECT_FALSE(Application::isPlaying());
    Application::quitting.Unsubscribe(id);
    // The target rate is a static setting, so the 30 would otherwise carry over into later tests.
    Time::SetTargetFrameRate(-1);
}

}  // namespace
