/*
 * Drives FirebaseManager against a local analytics service and checks which event names arrive, in
 * which network state, and at which points of the component's life. The recorded events are read
 * back through the static Analytics() of ServiceTestEnv, so an environment has to be alive before
 * EventNames or Sent is called. The scoped helpers are declared before the Harness and so are
 * destroyed after it, which keeps services, reachability and tweens in place while the scene is
 * torn down.
 */
#include "game/manager/firebase_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/time.h"
#include "engine/io/network_reachability.h"
#include "engine/tween/tweens.h"
#include "tests/qor/firebase/service_test_env.h"

namespace {

using QorTesting::ServiceOptions;
using QorTesting::ServiceTestEnv;
using QorTesting::StepUntil;

std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& event : ServiceTestEnv::Analytics().Events()) names.push_back(event.name);
    return names;
}

bool Sent(const std::string& name) {
    const auto names = EventNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The destructor kills running tweens before it uninstalls the system, so a delayed call left over
// from one test cannot fire in the next.
struct TweensInstalled {
    TweensInstalled() { Engine::Tweens::Install(); }
    ~TweensInstalled() {
        Engine::Tweens::KillAll();
        Engine::Tweens::Uninstall();
    }
};

// Forces whichever reachability is passed, NotReachable included, for one scope; the nullopt in
// the destructor removes the override again.
struct Online {
    explicit Online(Engine::Reachability reachability) {
        Engine::NetworkReachability::SetOverride(reachability);
    }
    ~Online() { Engine::NetworkReachability::SetOverride(std::nullopt); }
};

TEST(FirebaseManager, Events_CarryTheirPrefixAndUnderscoredNames) {
    ServiceTestEnv services;
    Online online(Engine::Reachability::ReachableViaLocalAreaNetwork);
    Engine::Harness harness;
    FirebaseManager manager;
    // Each pair holds a call and the exact event name it must produce. Spaces in the argument turn
    // into underscores: "khung vu tru" gives Mission_Frame_khung_vu_tru.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { manager.Win("Owl"); }, "Win_Picture_Owl"},
        {[&] { manager.WatchAdsFrame("khung hoa"); }, "Reward_Ads_Frame_khung_hoa"},
        {[&] { manager.MissionFrame("khung vu tru"); }, "Mission_Frame_khung_vu_tru"},
        {[&] { manager.GetSpecialPicture("park"); }, "Open_Special_park"},
        {[&] { manager.ChooseFrame("khung go ngang"); }, "Choose_Frame_khung_go_ngang"},
        {[&] { manager.ChooseTopic("Red Car"); }, "Choose_Topic_Red_Car"},
        {[&] { manager.ChooseLevel("BasicMode"); }, "Choose_Level_BasicMode"},
        {[&] { manager.ChooseMode("ShapeByShape"); }, "Choose_Mode_ShapeByShape"},
        {[&] { manager.CompletePicture("Moon"); }, "Complete_picture_Moon"},
        {[&] { manager.ShowInter("NextLevel"); }, "Show_Inter_NextLevel"},
    };
    std::vector<std::string> expected;
    for (const auto& [send, name] : cases) {
        send();
        expected.push_back(name);
    }
    // Comparing the whole list also catches extra, missing or reordered events.
    EXPECT_EQ(EventNames(), expected);
    // The log line carries the underscored argument without the Choose_Topic_ prefix.
    EXPECT_TRUE(harness.Log().Contains("Firebase Event: Red_Car"));
    // Every space gives one underscore, with no trimming or merging: one leading, two inner and
    // one trailing space remain countable in the result.
    EXPECT_EQ(FirebaseManager::Underscored(" a  b "), "_a__b_");
}

TEST(FirebaseManager, Offline_EventsAreDroppedWithoutALine) {
    ServiceTestEnv services;
    Online offline(Engine::Reachability::NotReachable);
    Engine::Harness harness;
    FirebaseManager manager;
    manager.CompletePicture("Owl");
    EXPECT_TRUE(EventNames().empty());
    EXPECT_FALSE(harness.Log().Contains("Firebase Event"));
}

TEST(FirebaseManager, Lifecycle_LevelStartAfterHalfASecondOfRealTimeAndLevelEndOnDestroy) {
    ServiceTestEnv services;
    TweensInstalled tweens;
    Engine::Harness harness;
    auto* object = Engine::GameObject::Create("FirebaseManager");
    auto* manager = object->AddComponent<FirebaseManager>();
    EXPECT_EQ(FirebaseManager::Instance(), manager);
    // With scaled time frozen, level_start can only arrive if its delay is counted in real time.
    Engine::Time::SetTimeScale(0.0);
    harness.StepFrame();
    manager->SetEnabled(false);  // the scheduled check does not depend on the component
    harness.StepSeconds(0.4);
    EXPECT_FALSE(Sent("level_start"));
    EXPECT_TRUE(StepUntil(harness, [] { return Sent("level_start"); }));
    Engine::Time::SetTimeScale(1.0);
    // Destruction takes effect within this call, so level_end and the cleared instance can be
    // checked without stepping another frame.
    Engine::DestroyImmediate(object);
    EXPECT_EQ(EventNames().back(), "level_end");
    EXPECT_EQ(FirebaseManager::Instance(), nullptr);
}

TEST(FirebaseManager, FailedDependencyCheck_LogsAndSendsNoLevelStart) {
    ServiceOptions options;
    options.failDependencies = true;
    ServiceTestEnv services(options);
    TweensInstalled tweens;
    Engine::Harness harness;
    Engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    // Waiting for the error line first gives the check below its meaning: before that, level_start
    // could be absent merely because the dependency check had not finished.
    ASSERT_TRUE(StepUntil(harness, [&] {
        return harness.Log().Contains(
            Engine::LogLevel::Error,
            "Could not resolve all Firebase dependencies: UnavailableOther");
    }));
    EXPECT_FALSE(Sent("level_start"));
}

}  // namespace
