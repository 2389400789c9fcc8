/*
 * Checks what other tests rely on in Harness: time advances in fixed frames, waiting has a limit,
 * a new harness starts with an empty world, and one seed gives one log.
 */
#include "engine/core/harness.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"

using namespace Engine;

namespace {

TEST(Harness, RunUntilIsBoundedAndStepSecondsCountsFrames) {
    Harness harness;
    // Sixty frames make a second, so half a second is 30.
    harness.StepSeconds(0.5);
    EXPECT_EQ(Time::frameCount(), 30u);
    EXPECT_TRUE(harness.RunUntil([] { return Time::frameCount() >= 40; }, 1.0));
    EXPECT_EQ(Time::frameCount(), 40u);
    // The condition never holds, so the limit ends the wait: 2 seconds are 120 frames, and 40 +
    // 120 = 160.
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

// A scripted scene that logs random draws and timed steps: two runs with one seed must match.
class Chatter : public Cloneable<Chatter> {
public:
    void Start() override {
        StartRoutine([]() -> Routine {
            for (int i = 0; i < 5; ++i) {
                // Five waits of at most 0.2 seconds take about one second, well within the two
                // that ScriptedRun steps.
                co_await WaitForSeconds(Random::Range(0.05f, 0.2f));
                Log::Info("step " + std::to_string(i) + " at frame " +
                          std::to_string(Time::frameCount()) + " drew " +
                          std::to_string(Random::Range(0, 1000)));
            }
        }());
    }
};

std::string ScriptedRun(std::uint32_t seed) {
    Harness harness(seed);
    GameObject::Create("chatter")->AddComponent<Chatter>();
    harness.StepSeconds(2);
    return harness.Log().Text();
}

TEST(Harness, SameSeedReplaysTheSameLog) {
    const std::string first = ScriptedRun(5);
    EXPECT_NE(first.find("step 4"), std::string::npos);
    EXPECT_EQ(ScriptedRun(5), first);
    // A different seed must change the log; otherwise the equality above would hold even if the
    // seed were ignored.
    EXPECT_NE(ScriptedRun(6), first);
}

}  // namespace
