/*
 * Checks a root object that is created on first access, survives scene loads and passes engine
 * events on to subscribers. Each test owns a harness, whose lifetime bounds that of the object, so
 * access after a teardown has to build a new one.
 */
#include "qor/init/ddol.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/scene_manager.h"

namespace {

using QOR::Common::DDOL;

// Adds the comparison result as 0 or 1. Objects below a root are not counted.
int RootsNamed(const char* name) {
    int count = 0;
    for (auto* root : Engine::SceneManager::GetRootGameObjects()) count += root->Name() == name;
    return count;
}

TEST(DDOL, InstanceReadTwice_CreatesOneRootThatSurvivesSceneLoads) {
    Engine::Harness harness;
    DDOL* first = DDOL::Instance();
    DDOL* second = DDOL::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(RootsNamed("DDOL"), 1);

    Engine::SceneManager::Register("DdolTestScene", [] { Engine::GameObject::Create("Other"); });
    Engine::SceneManager::LoadScene("DdolTestScene");
    harness.StepFrame();
    // Finding "Other" further down proves that the load took place, so the remaining root really
    // outlived a scene change.
    EXPECT_EQ(RootsNamed("DDOL"), 1);
    EXPECT_EQ(DDOL::Instance(), first);
    EXPECT_NE(harness.Find("Other"), nullptr);
}

TEST(DDOL, ForwardsFramePauseAndQuitToSubscribers) {
    Engine::Harness harness;
    DDOL* ddol = DDOL::Instance();
    int updates = 0;
    std::vector<bool> pauses;
    int quits = 0;
    ddol->OnUpdateE.Subscribe([&] { ++updates; });
    ddol->OnApplicationPauseE.Subscribe([&](bool paused) { pauses.push_back(paused); });
    ddol->OnApplicationQuitE.Subscribe([&] { ++quits; });
    harness.StepFrames(3);
    EXPECT_EQ(updates, 3);
    Engine::Application::SetPaused(true);
    Engine::Application::SetPaused(false);
    // Both pause changes arrive without a stepped frame, in the order they were made.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    harness.Quit();
    EXPECT_EQ(quits, 1);
}

TEST(DDOL, AfterTheEngineIsTornDown_AFreshRootIsMade) {
    {
        Engine::Harness harness;
        DDOL::Instance();
    }
    Engine::Harness harness;
    // Counted before Instance is read, because that read would create the root and hide a
    // leftover.
    EXPECT_EQ(RootsNamed("DDOL"), 0);
    ASSERT_NE(DDOL::Instance(), nullptr);
    EXPECT_EQ(RootsNamed("DDOL"), 1);
}

}  // namespace
