// Programmer errors stop a debug build with a sentence on how to fix them; a release build
// goes on (EXPECT_DEBUG_DEATH runs the statement in-process there).
#include "engine/core/check.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Engine {
namespace {

// Every test here gets a running engine through the fixture's harness. A threadsafe death test
// starts the program again and repeats the test up to the dying statement, so whatever a test does
// before that point must come out the same a second time.
class CheckTest : public ::testing::Test {
protected:
    // The engine runs threads (task lanes): a death test starts the test program afresh.
    CheckTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    Harness harness;
};

TEST_F(CheckTest, ADestroyedObjectDereferencedThroughItsHandleStops) {
    GameObject* object = GameObject::Create("Gone");
    // Taken while the object lives; the destruction below turns it false without anyone resetting
    // it.
    const ObjectRef<GameObject> ref(object);
    DestroyImmediate(object);
    ASSERT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr) << "testing the handle is always allowed";
    EXPECT_DEBUG_DEATH((void)ref->Name(), "ObjectRef to a destroyed \\(or no\\) object");
    const ObjectRef<GameObject> none;
    // A handle that never had an object stops in the same way, here through operator* instead of
    // the arrow.
    EXPECT_DEBUG_DEATH((void)*none, "test the handle first");
}

TEST_F(CheckTest, EngineObjectsTouchedOffTheMainThreadStop) {
    // A static local needs no capture, so the lambdas below can reach it while capturing nothing.
    static Event<int> onScore;
    // The join keeps the whole life of the thread inside the statement under test.
    const auto offMain = [](auto touch) { std::thread(touch).join(); };
    EXPECT_DEBUG_DEATH(offMain([] { onScore.Raise(1); }),
                       "Engine::Event .* was used off the main thread: hand the work to the main "
                       "thread with Engine::MainThread::Post");
    EXPECT_DEBUG_DEATH(offMain([] { onScore.Subscribe([](int) {}); }), "off the main thread");
    EXPECT_DEBUG_DEATH(offMain([] { (void)World::Get().LiveBehaviourCount(); }),
                       "the scene \\(Engine::World.* was used off the main thread");
    // On the main thread all of it is fine.
    onScore.Raise(2);
    EXPECT_GE(World::Get().LiveBehaviourCount(), 0u);
}

TEST(CheckWithoutEngine, TheSceneTouchedAfterTheRuntimeStoppedStops) {
    // No fixture here, so the style is set by hand.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        // A runtime that came and went leaves the state to check: the engine was there once, but
        // nothing may be created now.
        Harness harness;
        GameObject::Create("Kept");
    }
    EXPECT_DEBUG_DEATH(GameObject::Create("Orphan"),
                       "The scene \\(Engine::World.* was used while no engine Runtime ran: make "
                       "the Runtime first");
}

TEST_F(CheckTest, VerifyIsTheConditionAndReleaseLogsTheSentence) {
    EXPECT_TRUE(SP_VERIFY(true, "never shown"));
    // In a debug build SP_VERIFY ends the process before the branch is taken. In a release build
    // it yields false, and the caller falls back.
    EXPECT_DEBUG_DEATH(
        {
            if (!SP_VERIFY(false, "a thing was used before it existed: create it first")) {
                Log::Info("fell back");
            }
        },
        "Shape Puzzle stopped: a thing was used before it existed: create it first");
#ifdef NDEBUG
    // Checked in release only: there the statement ran in this process, so its lines reached this
    // harness's log.
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "a thing was used before it existed"));
    EXPECT_TRUE(harness.Log().Contains("fell back"));
#endif
}

}  // namespace
}  // namespace Engine
