/*
 * Checks how SceneManager switches scenes and what survives the switch. A scene is a name
 * registered with a builder function; LoadScene only files a request, and the next StepFrame
 * removes the old objects and runs the builder. Recorder components write their callbacks to a
 * shared journal, which shows the order of teardown and setup.
 */
#include "engine/core/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "tests/engine/core/recorder.h"

using namespace Engine;
using Engine::Testing::Journal;
using Engine::Testing::Recorder;

namespace {

TEST(SceneManager, LoadReplacesSceneButKeepsDontDestroyOnLoad) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    SceneManager::Register("Start", [&] {
        GameObject* keep = GameObject::Create("DDOL");
        DontDestroyOnLoad(GameObject::Create("Inner", keep));  // marks its root
        // With recordUpdates off the journal holds lifecycle callbacks alone, so the list compared
        // below doesn't depend on the number of frames.
        GameObject::Create("StartOnly")->AddComponent<Recorder>(&journal, "start")->recordUpdates =
            false;
    });
    SceneManager::Register("Game", [&] {
        GameObject::Create("GameRoot")->AddComponent<Recorder>(&journal, "game")->recordUpdates =
            false;
    });
    SceneManager::LoadScene("Start");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "") << "loads happen at the next frame";
    harness.StepFrame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Start");
    ASSERT_NE(harness.Find("DDOL/Inner"), nullptr);
    // A raw pointer would dangle after the switch; the ObjectRef turns false once its object is
    // destroyed.
    ObjectRef<GameObject> startOnly = harness.Find("StartOnly");

    journal.clear();
    SceneManager::LoadScene("Game");
    harness.StepFrame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
    EXPECT_FALSE(startOnly);
    EXPECT_NE(harness.Find("DDOL/Inner"), nullptr);
    EXPECT_NE(harness.Find("GameRoot"), nullptr);
    // The old scene is disabled and destroyed before the first Awake of the new one.
    EXPECT_EQ(journal, (Journal{"start:OnDisable", "start:OnDestroy", "game:Awake", "game:OnEnable",
                                "game:Start"}));
    // DDOL and GameRoot. Inner survives too, but as a child it isn't a root.
    EXPECT_EQ(SceneManager::GetRootGameObjects().size(), 2u);
}

TEST(SceneManager, UnknownSceneLogsAndChangesNothing) {
    Harness harness;
    SceneManager::Register("Known", [] { GameObject::Create("K"); });
    SceneManager::LoadScene("Known");
    harness.StepFrame();
    SceneManager::LoadScene("Nowhere");
    harness.StepFrame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Known");
    EXPECT_NE(harness.Find("K"), nullptr);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "Scene 'Nowhere' couldn't be loaded"));
}

}  // namespace
