/*
 * Checks how Event calls its handlers: their order, their removal, changes made during a raise,
 * handlers that throw and subscriptions that end by themselves. Handlers append their name and the
 * raised value to the global g_calls, which the fixture empties before each test and the tests
 * compare with the calls they expect. The later tests bring in engine objects: Counter ties its
 * handlers to its own life or to its enabled state, and a Harness runs the frames this needs.
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/log_capture.h"

using namespace Engine;

namespace {

std::vector<std::string> g_calls;

void First(int v) {
    g_calls.push_back("first" + std::to_string(v));
}
void Second(int v) {
    g_calls.push_back("second" + std::to_string(v));
}

struct Listener {
    std::string name;
    void On(int v) { g_calls.push_back(name + std::to_string(v)); }
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(EventTest, RaiseCallsInSubscriptionOrderAndNothingWithoutHandlers) {
    Event<int> event;
    event.Raise(1);
    EXPECT_TRUE(g_calls.empty());
    Listener a{"a"}, b{"b"};
    event.Subscribe(&Second);
    event.Subscribe(&a, &Listener::On);
    event.Subscribe(&First);
    event.Subscribe(&b, &Listener::On);
    // Free functions and members of two objects are mixed on purpose: they share one order, the
    // order of subscribing, whatever their kind.
    event.Raise(7);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"second7", "a7", "first7", "b7"}));
}

TEST_F(EventTest, UnsubscribeRemovesThatHandlerOnly) {
    Event<int> event;
    Listener a{"a"}, b{"b"};
    event.Subscribe(&a, &Listener::On);
    event.Subscribe(&b, &Listener::On);
    event.Subscribe(&First);
    event.Subscribe(&First);
    event.Unsubscribe(&a, &Listener::On);
    // First is in the list twice and one call removes one entry, so b and a single First are left:
    // two handlers, and "first1" appears once.
    event.Unsubscribe(&First);
    event.Unsubscribe(&Second);  // never subscribed: no effect
    event.Invoke(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b1", "first1"}));
    EXPECT_EQ(event.Count(), 2u);

    // A lambda has no name or address to give to Unsubscribe, so the returned id is what
    // identifies it.
    auto id = event.Subscribe([](int v) { g_calls.push_back("lambda" + std::to_string(v)); });
    event.Unsubscribe(id);
    g_calls.clear();
    event.Raise(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b2", "first2"}));
}

TEST_F(EventTest, ChangesDuringRaiseTakeEffectSafely) {
    Event<int> event;
    Listener late{"late"}, victim{"victim"};
    event.Subscribe([&](int v) {
        g_calls.push_back("mutator" + std::to_string(v));
        event.Subscribe(&late, &Listener::On);      // added now, runs from the next raise
        event.Unsubscribe(&victim, &Listener::On);  // not run yet: must not run
        // Twenty additions can move the list's storage while Raise is walking it. The twenty
        // removals cancel them out, so no "second" call may show up.
        for (int i = 0; i < 20; ++i) event.Subscribe(&Second);  // grow the list under the raise
        for (int i = 0; i < 20; ++i) event.Unsubscribe(&Second);
    });
    event.Subscribe(&victim, &Listener::On);
    event.Raise(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"mutator1"}));
    g_calls.clear();
    // Drops the mutator as well, which would otherwise add handlers again in the raises below.
    event.Clear();
    event.Subscribe(&late, &Listener::On);
    event.Subscribe([&](int) { event.Unsubscribe(&late, &Listener::On); });  // removes one that ran
    event.Raise(2);
    // Late was removed during raise 2, after it had run, so this raise adds no "late3". The
    // remaining lambda unsubscribes it again, which has no effect.
    event.Raise(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late2"}));
}

TEST_F(EventTest, ThrowingHandlerIsLoggedAndTheRestRun) {
    LogCapture capture;
    Event<> event;
    // Subscribed first, so that "after" can only appear if the raise goes on past the exception.
    event.Subscribe([] { throw std::runtime_error("bad handler"); });
    event.Subscribe([] { g_calls.push_back("after"); });
    event.Raise();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"after"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad handler"));
}

}  // namespace

namespace {

// Counts calls from up to two events. The pointers must be set before the object first becomes
// active, because Awake and OnEnable read them there and skip the ones that are null.
struct Counter : NeverCloned<Counter> {
    int calls = 0;
    void On(int) { ++calls; }
    // Subscribes for its life, and for as long as it is enabled.
    Event<int>* lifetime = nullptr;
    Event<int>* whileEnabled = nullptr;
    void Awake() override {
        if (lifetime) Listen(lifetime->Listen(this, &Counter::On));
    }
    void OnEnable() override {
        // Runs at each enabling, so the subscription dropped by disabling is made anew.
        if (whileEnabled) ListenWhileEnabled(whileEnabled->Listen(this, &Counter::On));
    }
};

}  // namespace

TEST_F(EventTest, ASubscriptionValueRemovesItsHandlerWhenItGoesEvenAfterTheEvent) {
    Event<int> event;
    Listener a{"a"};
    {
        Subscription member = event.Listen(&a, &Listener::On);
        Subscription lambda = event.Listen([](int v) { g_calls.push_back("l" + std::to_string(v)); });
        event.Raise(1);
        EXPECT_EQ(event.Count(), 2u);
        // The move hands over the duty to remove the handler; the source becomes inactive, so the
        // handler has one owner.
        Subscription moved = std::move(lambda);
        EXPECT_FALSE(lambda.Active());
        // Removes the lambda at once, without waiting for the end of the scope, so raise 2 reaches
        // only a.
        moved.Reset();
        event.Raise(2);
    }
    // Leaving the scope removed the member handler too, so this raise calls nobody and the list
    // ends at "a2".
    event.Raise(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a1", "l1", "a2"}));
    EXPECT_EQ(event.Count(), 0u);
    // An event that goes first leaves its subscriptions harmless.
    auto shortLived = std::make_unique<Event<int>>();
    Subscription outlives = shortLived->Listen(&a, &Listener::On);
    shortLived.reset();
    // The event is already gone, so there is no list left to remove the handler from; this must
    // not touch its memory.
    outlives.Reset();
}

TEST_F(EventTest, BehavioursListenForTheirLifeOrWhileEnabledWithoutUnsubscribing) {
    Harness harness;
    static Event<int> lifetime;
    static Event<int> whileEnabled;
    GameObject* object = GameObject::Create("Counter");
    object->SetActive(false);  // Awake and OnEnable wait until the events are wired
    auto* counter = object->AddComponent<Counter>();
    counter->lifetime = &lifetime;
    counter->whileEnabled = &whileEnabled;
    object->SetActive(true);
    lifetime.Raise(1);
    whileEnabled.Raise(1);
    EXPECT_EQ(counter->calls, 2);
    // Ends the whileEnabled subscription only: of the next two raises just the lifetime one
    // counts, taking calls from 2 to 3.
    counter->SetEnabled(false);
    lifetime.Raise(2);
    whileEnabled.Raise(2);
    EXPECT_EQ(counter->calls, 3) << "a disabled behaviour keeps only its lifetime subscription";
    EXPECT_EQ(whileEnabled.Count(), 0u);
    counter->SetEnabled(true);
    whileEnabled.Raise(3);
    EXPECT_EQ(counter->calls, 4);
    // Destroy takes effect at the end of a frame, so one frame has to run before the subscriptions
    // are gone.
    Destroy(object);
    harness.StepFrame();
    EXPECT_EQ(lifetime.Count(), 0u);
    EXPECT_EQ(whileEnabled.Count(), 0u);
}

TEST_F(EventTest, AMemberListenedToOnADestroyedObjectIsSkipped) {
    Harness harness;
    Event<int> event;
    auto* counter = GameObject::Create("Counter")->AddComponent<Counter>();
    // Kept outside the object on purpose: the handle still guards the call.
    Subscription kept = event.Listen(counter, &Counter::On);
    DestroyImmediate(counter->gameObject());
    event.Raise(1);  // would call into freed memory without the handle
    // The entry stays because its Subscription is still held; the raise skips the call but does
    // not remove the handler.
    EXPECT_EQ(event.Count(), 1u);
}
