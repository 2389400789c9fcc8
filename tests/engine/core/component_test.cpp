/*
 * Pins when and in which order behaviours receive their callbacks. Small scenes are run frame by
 * frame through a Harness, and what the callbacks wrote to a Journal is compared with an expected
 * list. The parameterised cases cover activation, enabling, destruction, pause and quit, while the
 * separate tests let behaviours spawn, throw or destroy from inside a callback. Recorder keeps a
 * pointer to the journal, so the journal must be declared before the harness. Entries with a
 * leading dash are markers pushed by the scripts themselves.
 */
#include "engine/core/component.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "tests/engine/core/recorder.h"

using namespace Engine;
using Engine::Testing::Journal;
using Engine::Testing::Recorder;

namespace {

// One scene and the journal it must produce. The name also becomes part of the test's name, so it
// has to be unique and made of letters, digits and underscores.
struct LifecycleCase {
    const char* name;
    std::function<void(Journal&, Harness&)> script;
    Journal expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in messages instead
// of its raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, CallbacksArriveInDocumentedOrder) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    GetParam().script(journal, harness);
    // The comparison runs while the harness is still alive, so callbacks from its teardown are not
    // part of the expected list.
    EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Behaviour, LifecycleOrder,
    ::testing::Values(
        LifecycleCase{"CreatedActive_AwakeEnableAtOnceStartBeforeFirstUpdate",
                      [](Journal& j, Harness& h) {
                          GameObject::Create("a")->AddComponent<Recorder>(&j, "a");
                          // The marker separates what happens inside AddComponent (Awake and
                          // OnEnable) from what waits for the frame (Start and the updates).
                          j.push_back("-frame");
                          h.StepFrame();
                      },
                      {"a:Awake", "a:OnEnable", "-frame", "a:Start", "a:Update", "a:LateUpdate"}},
        LifecycleCase{"CreatedUnderInactiveParent_NothingUntilActivated",
                      [](Journal& j, Harness& h) {
                          GameObject* parent = GameObject::Create("p");
                          parent->SetActive(false);
                          auto* r =
                              GameObject::Create("c", parent)->AddComponent<Recorder>(&j, "c");
                          // Keeps the per-frame update entries out of the journal, so that the
                          // expected list shows only the lifecycle callbacks.
                          r->recordUpdates = false;
                          h.StepFrame();
                          j.push_back("-activate");
                          parent->SetActive(true);
                          h.StepFrame();
                      },
                      {"-activate", "c:Awake", "c:OnEnable", "c:Start"}},
        LifecycleCase{"DisabledBehaviour_AwakeButNoEnableNoStart",
                      [](Journal& j, Harness& h) {
                          GameObject* o = GameObject::Create("o");
                          // The object is switched off before the component is added. Otherwise
                          // AddComponent would call OnEnable at once, before SetEnabled(false)
                          // could take effect.
                          o->SetActive(false);
                          auto* r = o->AddComponent<Recorder>(&j, "o");
                          r->SetEnabled(false);
                          o->SetActive(true);
                          h.StepFrame();
                          j.push_back("-enable");
                          r->recordUpdates = false;
                          r->SetEnabled(true);
                          h.StepFrame();
                      },
                      {"o:Awake", "-enable", "o:OnEnable", "o:Start"}},
        LifecycleCase{
            "DestroyDeferred_DisableBeforeDestroyAtEndOfFrame",
            [](Journal& j, Harness& h) {
                GameObject* o = GameObject::Create("o");
                auto* r = o->AddComponent<Recorder>(&j, "o");
                r->recordUpdates = false;
                h.StepFrame();
                // Destroy only queues the object. The marker therefore comes before OnDisable and
                // OnDestroy, which arrive during the next frame.
                Destroy(o);
                j.push_back("-queued");
                h.StepFrame();
            },
            {"o:Awake", "o:OnEnable", "o:Start", "-queued", "o:OnDisable", "o:OnDestroy"}},
        LifecycleCase{"DeactivateReactivate_AwakeOnlyOnce",
                      [](Journal& j, Harness& h) {
                          GameObject* o = GameObject::Create("o");
                          o->AddComponent<Recorder>(&j, "o")->recordUpdates = false;
                          h.StepFrame();
                          o->SetActive(false);
                          // Reactivating repeats OnEnable, but neither Awake nor Start, even after
                          // another frame.
                          o->SetActive(true);
                          h.StepFrame();
                      },
                      {"o:Awake", "o:OnEnable", "o:Start", "o:OnDisable", "o:OnEnable"}},
        LifecycleCase{"CascadeReachesChildrenParentFirst",
                      [](Journal& j, Harness&) {
                          GameObject* p = GameObject::Create("p");
                          p->AddComponent<Recorder>(&j, "p");
                          GameObject* c = GameObject::Create("c", p);
                          c->AddComponent<Recorder>(&j, "c");
                          // Discards the entries from creation, leaving only those of the toggle
                          // to compare.
                          j.clear();
                          p->SetActive(false);
                          p->SetActive(true);
                      },
                      {"p:OnDisable", "c:OnDisable", "p:OnEnable", "c:OnEnable"}},
        LifecycleCase{"InactiveChildStaysQuietWhenParentToggles",
                      [](Journal& j, Harness&) {
                          GameObject* p = GameObject::Create("p");
                          GameObject* c = GameObject::Create("c", p);
                          c->AddComponent<Recorder>(&j, "c");
                          // The child's own flag is off, so switching the parent off and on never
                          // changes whether the child is active. The expected journal is empty.
                          c->SetActive(false);
                          j.clear();
                          p->SetActive(false);
                          p->SetActive(true);
                      },
                      {}},
        LifecycleCase{"DestroyImmediateNow_DisableThenDestroy",
                      [](Journal& j, Harness&) {
                          GameObject* p = GameObject::Create("p");
                          p->AddComponent<Recorder>(&j, "p");
                          GameObject::Create("c", p)->AddComponent<Recorder>(&j, "c");
                          j.clear();
                          // Works at once, without a frame. The whole subtree is disabled, parent
                          // first, before the first OnDestroy is called.
                          DestroyImmediate(p);
                          j.push_back("-after");
                      },
                      {"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy", "-after"}},
        LifecycleCase{"PauseAndQuitReachBehaviours",
                      [](Journal& j, Harness& h) {
                          GameObject::Create("o")->AddComponent<Recorder>(&j, "o")->recordUpdates =
                              false;
                          h.StepFrame();
                          GameObject* asleep = GameObject::Create("asleep");
                          // Deactivated before it gets its component, so this recorder never
                          // wakes. Neither pause nor quit may reach it, and no entry of its own is
                          // expected.
                          asleep->SetActive(false);
                          asleep->AddComponent<Recorder>(&j, "asleep");
                          j.clear();
                          Application::SetPaused(true);
                          // Repeating the current state must not send a second Pause.
                          Application::SetPaused(true);
                          Application::SetPaused(false);
                          // Quit also tears the scene down: OnDisable and OnDestroy follow the
                          // Quit callback before the script returns.
                          h.Quit();
                      },
                      {"o:Pause", "o:Resume", "o:Quit", "o:OnDisable", "o:OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Behaviour that spawns another behaviour from a callback, to pin when the newcomer starts.
class Spawner : public Cloneable<Spawner> {
public:
    explicit Spawner(Journal* j, bool inStart) : m_journal(j), m_inStart(inStart) {}
    void Start() override {
        if (m_inStart) Spawn();
    }
    void Update() override {
        // The reference doubles as a guard: once it is set, later updates spawn nothing more.
        if (!m_inStart && !spawned) Spawn();
    }
    ObjectRef<Recorder> spawned;

private:
    // Awake and OnEnable have already run when AddComponent returns, so only the later update
    // entries are suppressed.
    void Spawn() {
        spawned = GameObject::Create("late")->AddComponent<Recorder>(m_journal, "late");
        spawned->recordUpdates = false;
    }
    Journal* m_journal;
    bool m_inStart;
};

TEST(Behaviour, EnabledDuringStartStartsSameFrame_DuringUpdateNextFrame) {
    for (bool inStart : {true, false}) {
        Journal journal;
        Harness harness;
        auto* spawner = GameObject::Create("s")->AddComponent<Spawner>(&journal, inStart);
        harness.StepFrames(2);
        ASSERT_TRUE(spawner->spawned);
        // Spawned in Start, the newcomer starts in frame 1 and is updated in both frames. Spawned
        // in Update, it has missed the start phase of frame 1, so it starts in frame 2 and is
        // updated once.
        EXPECT_EQ(spawner->spawned->startFrame, inStart ? 1u : 2u);
        EXPECT_EQ(spawner->spawned->updates, inStart ? 2 : 1);
    }
}

TEST(Behaviour, UpdateRunsOncePerFrameOnlyWhileActiveAndEnabled) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>(&journal, "o");
    r->recordUpdates = false;
    harness.StepFrames(3);
    EXPECT_EQ(r->updates, 3);
    r->SetEnabled(false);
    harness.StepFrames(2);
    EXPECT_EQ(r->updates, 3);
    // The component is enabled again, but its object is now inactive. Each of the two switches has
    // to stop updates by itself, so the count stays at 3 until both are on.
    r->SetEnabled(true);
    o->SetActive(false);
    harness.StepFrames(2);
    EXPECT_EQ(r->updates, 3);
    EXPECT_FALSE(r->IsActiveAndEnabled());
    o->SetActive(true);
    harness.StepFrame();
    EXPECT_EQ(r->updates, 4);
}

class Thrower : public Cloneable<Thrower> {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

// An exception that leaves a callback is caught and logged with the callback's and the object's
// name. The other recorder still gets its update in both frames.
TEST(Behaviour, ThrowingCallbackIsLoggedAndOthersStillRun) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    GameObject::Create("bad")->AddComponent<Thrower>();
    auto* r = GameObject::Create("good")->AddComponent<Recorder>(&journal, "g");
    r->recordUpdates = false;
    harness.StepFrames(2);
    EXPECT_EQ(r->updates, 2);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "Update of 'bad' threw: boom"));
}

// Destroys its own object and then goes on using a member. This works only if the object stays
// alive until the callback has returned.
class SelfDestroyer : public Cloneable<SelfDestroyer> {
public:
    explicit SelfDestroyer(Journal* j) : m_journal(j) {}
    void Update() override {
        DestroyImmediate(gameObject());
        m_journal->push_back("still here");
    }
    void OnDestroy() override { m_journal->push_back("OnDestroy"); }

private:
    Journal* m_journal;
};

// The journal order proves the delay: the line after DestroyImmediate runs before OnDestroy. The
// reference then reads as empty once the frame is over.
TEST(Behaviour, DestroyImmediateOfOwnObjectFromCallbackWaitsForEndOfFrame) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    ObjectRef<GameObject> ref = GameObject::Create("o");
    ref->AddComponent<SelfDestroyer>(&journal);
    harness.StepFrame();
    EXPECT_EQ(journal, (Journal{"still here", "OnDestroy"}));
    EXPECT_FALSE(ref);
}

TEST(Behaviour, DestroyComponentLeavesObjectAndTransformCannotGo) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    GameObject* o = GameObject::Create("o");
    ObjectRef<Recorder> r = o->AddComponent<Recorder>(&journal, "r");
    r->recordUpdates = false;
    harness.StepFrame();
    journal.clear();
    Destroy(r.Get());
    // A Transform cannot be removed by itself. The request is refused with a logged error, while
    // the recorder queued above is destroyed as usual.
    Destroy(o->transform());
    harness.StepFrame();
    EXPECT_FALSE(r);
    EXPECT_EQ(journal, (Journal{"r:OnDisable", "r:OnDestroy"}));
    EXPECT_NE(o->transform(), nullptr);
    // The one component left is the Transform.
    EXPECT_EQ(o->ComponentCount(), 1);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "Destroying the Transform of 'o'"));
}

}  // namespace

namespace {

// Destroys a sibling's object now and creates a new object, mid-Update.
class Wrecker : public Cloneable<Wrecker> {
public:
    ObjectRef<GameObject> victim;
    void Update() override {
        // Unlike a behaviour's own object, another object is destroyed right here, so the victim's
        // OnDestroy comes before the newcomer's Awake.
        DestroyImmediate(victim.Get());
        GameObject::Create("newcomer")->AddComponent<Recorder>(journal, "new")->recordUpdates =
            false;
    }
    Journal* journal = nullptr;
};

TEST(Behaviour, StructuralChangesDuringUpdateAreSafe) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    // The wrecker is created before the victim and is updated first. The victim has already
    // started by then, but is gone before its own Update is due.
    auto* wrecker = GameObject::Create("w")->AddComponent<Wrecker>();
    wrecker->journal = &journal;
    GameObject* victim = GameObject::Create("v");
    victim->AddComponent<Recorder>(&journal, "v");
    wrecker->victim = victim;
    harness.StepFrame();
    EXPECT_EQ(harness.Find("v"), nullptr);
    // The newcomer wakes and is enabled in the middle of the frame. Its Start is absent because it
    // waits for the next frame, which this test does not run.
    EXPECT_EQ(journal, (Journal{"v:Awake", "v:OnEnable", "v:Start", "v:OnDisable", "v:OnDestroy",
                                "new:Awake", "new:OnEnable"}))
        << "the destroyed behaviour's Update was skipped";
    EXPECT_NE(harness.Find("newcomer"), nullptr);
}

}  // namespace
