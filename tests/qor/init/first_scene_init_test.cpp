/*
 * Runs the start-up component in a stepped harness and checks what it does in its first frame,
 * when it moves to the next scene and how the dependency check's answer is reported. The component
 * is put on an object by hand, with or without a next scene name, and frames are stepped until the
 * expected state or log line appears. The check runs beside the frames, so its answer may come
 * before or after the scene change. Tests therefore wait for the log line and do not count frames
 * for it.
 */
#include "qor/init/first_scene_init.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "tests/qor/firebase/service_test_env.h"

namespace {

using QOR::Common::FirstSceneInit;
using QorTesting::ServiceOptions;
using QorTesting::ServiceTestEnv;
using QorTesting::StepUntil;

constexpr const char* kNext = "FirstSceneInitTestNext";

class FirstSceneInitTest : public ::testing::Test {
protected:
    FirstSceneInitTest() {
        // The component reaches the analytics logger's setting through the resources root, which
        // is global, so the destructor puts the usual one back.
        Engine::Resources::SetRoot(std::filesystem::path(SP_SOURCE_DIR) / "qor/firebase/resources");
        Engine::SceneManager::Register(kNext, [] { Engine::GameObject::Create("NextSceneRoot"); });
        // Both flags start as true, so reading false after the first frame shows that the
        // component turned them off.
        Engine::Application::SetAnalyticsEnabled(true);
        Engine::Application::SetPerformanceReportingEnabled(true);
    }
    ~FirstSceneInitTest() override { Engine::Resources::SetRoot("resources"); }

    // Static and without arguments, so it can be handed to StepUntil as it is.
    static bool NextLoaded() { return Engine::SceneManager::ActiveSceneName() == kNext; }
};

TEST_F(FirstSceneInitTest, FirstFrame_SetsSixtyMakesDdolRunsHooksAndSilencesReporting) {
    ServiceTestEnv services;
    Engine::Harness harness;
    std::vector<std::string> calls;
    bool ddolBeforeHooks = false;
    FirstSceneInit::SetupHooks hooks = {
        [&] {
            // Looked up inside the hook, because a check after the frame could not tell whether
            // DDOL was made before or after the hooks ran.
            ddolBeforeHooks = harness.Find("DDOL") != nullptr;
            calls.push_back("first");
        },
        nullptr,
        [&] { calls.push_back("second"); },
    };
    Engine::GameObject::Create("Init")->AddComponent<FirstSceneInit>(kNext, hooks);
    harness.StepFrame();
    EXPECT_EQ(Engine::Time::targetFrameRate(), 60);
    EXPECT_TRUE(ddolBeforeHooks);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(Engine::Application::analyticsInitializeOnStartup());
    EXPECT_FALSE(Engine::Application::analyticsEnabled());
    EXPECT_FALSE(Engine::Application::performanceReportingEnabled());
    EXPECT_FALSE(Engine::Application::limitUserTracking());
    EXPECT_FALSE(Engine::Application::deviceStatsEnabled());
    ASSERT_TRUE(StepUntil(harness, NextLoaded));
    // Matches only the start of the line, so the wait ends on whatever result is logged; the next
    // check then names the result expected.
    ASSERT_TRUE(StepUntil(harness, [&] { return harness.Log().Contains("Init Firebase"); }));
    EXPECT_TRUE(harness.Log().Contains("Init Firebase: Available"));
    EXPECT_FALSE(harness.Log().Contains("Could not resolve"));
    EXPECT_TRUE(QOR::FirebaseLib::FirebaseServices::Analytics()->HasDefaultInstance());
}

// The next scene does not wait for a slow check; the events given meanwhile reach the client
// in order once it reports, and the answer is still logged after the start-up scene is gone.
TEST_F(FirstSceneInitTest, NextSceneLoadsWhileTheCheckRunsAndItsAnswerComesLater) {
    ServiceOptions options;
    // Far longer than two frames normally take, so the next scene is active while the check is
    // still running.
    options.checkLatencyMs = 300;
    ServiceTestEnv services(options);
    Engine::Harness harness;
    Engine::GameObject::Create("Init")->AddComponent<FirstSceneInit>(kNext);
    harness.StepFrames(2);
    ASSERT_TRUE(NextLoaded());
    EXPECT_FALSE(harness.Log().Contains("Init Firebase"));
    ASSERT_NE(QOR::FirebaseLib::FirebaseServices::Analytics(), nullptr);
    auto& analytics = *QOR::FirebaseLib::FirebaseServices::Analytics();
    // Sent before the check reports, so the client has to hold both and keep their order.
    analytics.LogEvent("first_event");
    analytics.LogEvent("second_event");
    EXPECT_TRUE(analytics.Events().empty()) << "held until the check reports";
    ASSERT_TRUE(StepUntil(harness, [&] { return harness.Log().Contains("Init Firebase"); }));
    EXPECT_TRUE(harness.Log().Contains("Init Firebase: Available"));
    EXPECT_TRUE(analytics.HasDefaultInstance());
    std::vector<std::string> names;
    for (const auto& event : analytics.Events()) names.push_back(event.name);
    EXPECT_EQ(names, (std::vector<std::string>{"first_event", "second_event"}));
}

TEST_F(FirstSceneInitTest, FailedCheck_IsLoggedAndTheNextSceneStillLoads) {
    ServiceOptions options;
    options.failDependencies = true;
    ServiceTestEnv services(options);
    Engine::Harness harness;
    Engine::GameObject::Create("Init")->AddComponent<FirstSceneInit>(kNext);
    ASSERT_TRUE(StepUntil(harness, NextLoaded));
    ASSERT_TRUE(StepUntil(harness, [&] { return harness.Log().Contains("Init Firebase"); }));
    // The failure must be logged at Error level and carry the status name. The client then stays
    // without a default instance, though the next scene has loaded.
    EXPECT_TRUE(harness.Log().Contains(
        Engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableOther"));
    EXPECT_FALSE(QOR::FirebaseLib::FirebaseServices::Analytics()->HasDefaultInstance());
}

TEST_F(FirstSceneInitTest, EmptyNextScene_StaysAfterTouchingTheServices) {
    ServiceTestEnv services;
    Engine::Harness harness;
    // The component is placed by a registered scene, so the last check has a scene name to
    // compare. With no next scene given, the routine must finish and leave this one active.
    Engine::SceneManager::Register("FirstSceneInitTestStart", [] {
        Engine::GameObject::Create("Init")->AddComponent<FirstSceneInit>();
    });
    Engine::SceneManager::LoadScene("FirstSceneInitTestStart");
    harness.StepFrame();
    // The pointer stays usable through the waits because this scene is not left, and its object
    // with it.
    auto* init = harness.Find("Init")->GetComponent<FirstSceneInit>();
    ASSERT_TRUE(StepUntil(harness, [&] { return init->IsDone(); }));
    // The start-up routine itself started the token request.
    ASSERT_TRUE(StepUntil(harness, [&] { return harness.Log().Contains("FCM token ready"); }));
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), "FirstSceneInitTestStart");
    EXPECT_NE(harness.Find("Init"), nullptr);
}

}  // namespace
