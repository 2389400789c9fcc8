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

class Doomed : public Behaviour {
public:
    void OnDestroy() override { g_order.push_back("destroy"); }
};

class Stepper : public Behaviour {
public:
    void Start() override {
        StartRoutine([]() -> Routine {
            for (;;) {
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
    SceneManager::LoadScene("Order");
    harness.StepFrame();
    // The old stepper goes with the load; the new one starts its routines in Start.
    EXPECT_EQ(g_order,
              (std::vector<std::string>{"scene", "Input", "Network", "Update", "LateUpdate",
                                        "Tweens", "destroy", "Render", "end of frame"}));
    g_order.clear();
    harness.StepFrame();
    EXPECT_EQ(g_order,
              (std::vector<std::string>{"Input", "Network", "Update", "LateUpdate", "routine",
                                        "Tweens", "destroy", "Render", "end of frame"}));
}

TEST_F(FrameOrder, HooksAddedOrRemovedDuringAPhaseApplyNextRun) {
    Harness harness;
    int extra = 0;
    const int id = FrameHooks::Add(FramePhase::Input, [&] {
        FrameHooks::Add(FramePhase::Input, [&] { ++extra; });
        FrameHooks::Remove(std::string_view("test.input"));
    });
    harness.StepFrame();
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(std::count(g_order.begin(), g_order.end(), "Input"), 1);
    FrameHooks::Remove(id);
    harness.StepFrame();
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(std::count(g_order.begin(), g_order.end(), "Input"), 1);
    FrameHooks::Clear();
    EXPECT_EQ(FrameHooks::Count(FramePhase::Render), 0);
}

TEST(Time, ScaledAndRealTimeFollowTheVirtualClock) {
    Harness harness;
    EXPECT_EQ(Time::frameCount(), 0u);
    harness.StepFrames(60);
    EXPECT_EQ(Time::frameCount(), 60u);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60, 1e-12);
    Time::SetTimeScale(0.5);
    harness.StepFrames(60);
    EXPECT_NEAR(Time::time(), 1.5, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-9);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-12);
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0);
    harness.StepFrame();
    EXPECT_EQ(Time::deltaTime(), 0.0);
}

TEST(Time, LongStallIsCappedForGameTimeOnly) {
    Harness harness;
    Time::SetMaximumDeltaTime(0.1);
    harness.clock().Advance(5.0);
    harness.StepFrame();
    EXPECT_NEAR(Time::deltaTime(), 0.1, 1e-12);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0 + 1.0 / 60, 1e-9);
    Time::SetMaximumDeltaTime(1.0 / 3);
}

class QuitAfter : public Behaviour {
public:
    explicit QuitAfter(int frames) : m_frames(frames) {}
    void Update() override {
        if (--m_frames == 0) Application::Quit();
    }
    void OnApplicationQuit() override { ++quits; }
    static inline int quits = 0;

private:
    int m_frames;
};

TEST(Runtime, RunLimitsToTargetFrameRateAndQuits) {
    VirtualClock clock;
    int quitting = 0;
    auto id = Application::quitting.Subscribe([&] { ++quitting; });
    {
        Runtime runtime(clock);
        EXPECT_TRUE(Application::isPlaying());
        Time::SetTargetFrameRate(30);
        QuitAfter::quits = 0;
        GameObject::Create("q")->AddComponent<QuitAfter>(90);
        EXPECT_EQ(runtime.Run(), 0);
        EXPECT_EQ(Time::frameCount(), 90u);
        EXPECT_NEAR(clock.Now(), 3.0, 1e-6) << "90 frames at 30 per second";
        EXPECT_EQ(QuitAfter::quits, 1);
        EXPECT_EQ(quitting, 1);
        EXPECT_EQ(GameObject::Find("q"), nullptr);
    }
    EXPECT_FALSE(Application::isPlaying());
    Application::quitting.Unsubscribe(id);
    Time::SetTargetFrameRate(-1);
}

TEST(Application, FactsAndSwitches) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_TRUE(Application::analyticsEnabled());
    EXPECT_TRUE(Application::performanceReportingEnabled());
    Application::SetAnalyticsEnabled(false);
    Application::SetPerformanceReportingEnabled(false);
    EXPECT_FALSE(Application::analyticsEnabled());
    EXPECT_FALSE(Application::performanceReportingEnabled());
    Application::SetAnalyticsEnabled(true);
    Application::SetPerformanceReportingEnabled(true);
}

TEST(Harness, RunUntilIsBoundedAndStepSecondsCountsFrames) {
    Harness harness;
    harness.StepSeconds(0.5);
    EXPECT_EQ(Time::frameCount(), 30u);
    EXPECT_TRUE(harness.RunUntil([] { return Time::frameCount() >= 40; }, 1.0));
    EXPECT_EQ(Time::frameCount(), 40u);
    EXPECT_FALSE(harness.RunUntil([] { return false; }, 2.0));
    EXPECT_EQ(Time::frameCount(), 160u);
}

TEST(Harness, EachHarnessStartsFromAnEmptyWorld) {
    {
        Harness first;
        GameObject::Create("left over");
        first.StepFrames(3);
    }
    Harness second;
    EXPECT_EQ(second.Find("left over"), nullptr);
    EXPECT_EQ(Time::frameCount(), 0u);
    EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
}

}  // namespace
