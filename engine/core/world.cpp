/*
 * Runs the life of behaviours and scene objects: waking, enabling, starting, updating, disabling
 * and destroying. Activation and attachment lead to Awake and Enable, which puts a behaviour on
 * the update list and queues its Start; RunUpdate runs the queued Starts before any Update.
 * Destruction requests wait in lists until FlushDestroyed, or DestroyNow frees the object at once
 * unless one of its callbacks is running. User code goes through Call, which records the running
 * behaviour and logs exceptions. Since any callback may change the scene, walks over objects use
 * snapshots of ObjectRefs and check them again before use.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/check.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/service_slot.h"

namespace Engine {
namespace {

// One object whose active-in-hierarchy state flips, with its new value. It holds an ObjectRef
// because a callback run for an earlier entry may free the object.
struct Change {
    ObjectRef<GameObject> object;
    bool active = false;
};

void CollectActivation(GameObject& object, bool parentActive, std::vector<Change>& changes);

// Adds the object before its children, so the first entry is the top of the subtree; DestroyNow
// relies on that.
void CollectSubtree(GameObject& object, std::vector<ObjectRef<GameObject>>& out) {
    out.emplace_back(&object);
    for (int i = 0; i < object.ChildCount(); ++i) CollectSubtree(*object.GetChild(i), out);
}

template <class Fn>
void ForEachBehaviourOf(GameObject& object, Fn&& fn) {
    // Index loop: callbacks may add components while we walk.
    for (int i = 0; i < object.ComponentCount(); ++i) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(object.GetComponentAt(i))) fn(*behaviour);
    }
}

ServiceSlot<World>& Attached() {
    static ServiceSlot<World> slot{
        "The scene (Engine::World: objects, components, their lifecycle) was used while no "
        "engine Runtime ran: make the Runtime first (a Harness in a test), and keep scene "
        "objects and what touches them inside its life"};
    return slot;
}
}  // namespace

World& World::Get() {
    SP_CHECK_MAIN_THREAD("the scene (Engine::World: objects, components, their lifecycle)");
    if (World* world = Attached().Get()) return *world;
    // Built on the first call that finds no attached world, then reused by later such calls.
    static World spare;
    return spare;
}

bool World::Exists() {
    return Attached().Find() != nullptr;
}

void World::Attach(World& world) {
    Attached().Put(&world);
}

void World::Detach(World* world) {
    Attached().Take(world);
}

World::World() = default;

World::~World() {
    // Must happen in the body: members are destroyed in reverse order of declaration, so m_live
    // would be gone before m_roots, while a behaviour being freed still has to leave that list
    // through OnFreed.
    m_roots.clear();
    m_holder.reset();
}

GameObject& World::Holder() {
    if (!m_holder) {
        m_holder.reset(new GameObject("Templates"));
        // Both flags are written directly, without ApplyActivation. CollectActivation then
        // computes inactive for whatever sits below the holder, so templates are not awoken there.
        m_holder->m_activeSelf = false;
        m_holder->m_activeInHierarchy = false;
    }
    return *m_holder;
}

// ---- lifecycle ----

void World::Call(Behaviour& behaviour, void (Behaviour::*callback)(), const char* what) {
    // RunsInside reads this stack to tell which objects must not be freed yet. Both handlers
    // swallow the exception, so the Leave below still balances this Enter.
    Enter(&behaviour);
    try {
        (behaviour.*callback)();
    } catch (const std::exception& e) {
        GameObject* owner = behaviour.gameObject();
        Log::Error(std::string(what) + " of '" + (owner ? owner->Name() : std::string()) +
                   "' threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " threw an unknown exception");
    }
    Leave();
}

void World::AddLive(Behaviour& behaviour) {
    // The behaviour remembers its slot so that RemoveLive needs no search; -1 means it is not on
    // the list.
    behaviour.m_updateIndex = static_cast<std::int32_t>(m_live.size());
    m_live.push_back(&behaviour);
}

void World::RemoveLive(Behaviour& behaviour) {
    if (behaviour.m_updateIndex < 0) return;
    // The slot is emptied rather than erased, so the other stored indexes stay right and a running
    // update pass neither skips nor repeats a behaviour. CompactLive closes the gap later.
    m_live[static_cast<std::size_t>(behaviour.m_updateIndex)] = nullptr;
    behaviour.m_updateIndex = -1;
    m_liveDirty = true;
}

void World::CompactLive() {
    // Moving entries during a pass would shift them under its loop index, so the gaps stay until
    // the pass has ended.
    if (!m_liveDirty || m_iterating > 0) return;
    std::size_t out = 0;
    for (Behaviour* behaviour : m_live) {
        if (!behaviour) continue;
        behaviour->m_updateIndex = static_cast<std::int32_t>(out);
        // Packs in place and keeps the order: [A, null, C] becomes A at 0 and C at 1, then the
        // list shrinks to 2. The write position never gets ahead of the read position.
        m_live[out++] = behaviour;
    }
    m_live.resize(out);
    m_liveDirty = false;
}

std::size_t World::LiveBehaviourCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_live.begin(), m_live.end(), [](Behaviour* b) { return b != nullptr; }));
}

void World::Enable(Behaviour& behaviour) {
    behaviour.m_live = true;
    AddLive(behaviour);
    // Start runs once in a lifetime, so enabling again after it queues nothing. Toggling before
    // the first Start may queue two entries; RunPendingStarts skips the second because m_started
    // is set by then.
    if (!behaviour.m_started) m_pendingStart.emplace_back(&behaviour);
    Call(behaviour, &Behaviour::OnEnable, "OnEnable");
}

void World::Disable(Behaviour& behaviour) {
    // The behaviour leaves the update list and loses its routines and subscriptions before
    // OnDisable runs, so the callback already sees it stopped.
    behaviour.m_live = false;
    RemoveLive(behaviour);
    behaviour.StopAllRoutines();
    // Moved out first: ending one may run code that subscribes again.
    std::vector<Subscription> ended = std::move(behaviour.m_enabledSubscriptions);
    behaviour.m_enabledSubscriptions.clear();
    ended.clear();
    Call(behaviour, &Behaviour::OnDisable, "OnDisable");
}

void World::OnAttached(Behaviour& behaviour) {
    GameObject* owner = behaviour.gameObject();
    // On an inactive object nothing runs now; ApplyActivation calls the missing Awake when the
    // object becomes active.
    if (!owner || !owner->ActiveInHierarchy()) return;
    behaviour.m_awoken = true;
    Call(behaviour, &Behaviour::Awake, "Awake");
    // Awake may have disabled the behaviour, deactivated the object or already caused an Enable,
    // so all three conditions are read after it.
    if (behaviour.m_enabled && !behaviour.m_live && owner->ActiveInHierarchy()) Enable(behaviour);
}

// Bookkeeping only, with no callbacks, since the behaviour is going away. The pending lists need
// no cleaning: they hold ObjectRefs that are tested before use.
void World::OnFreed(Behaviour& behaviour) {
    RemoveLive(behaviour);
    behaviour.m_live = false;
    if (behaviour.m_routineCount > 0) RoutineScheduler::Get().StopAll(behaviour);
}

namespace {
void CollectActivation(GameObject& object, bool parentActive, std::vector<Change>& changes) {
    const bool active = parentActive && object.ActiveSelf();
    // An unchanged object ends the walk, because its children see the same parent state as before.
    // When a parent turns on, a child with ActiveSelf false stays inactive and its whole branch is
    // skipped.
    if (active == object.ActiveInHierarchy()) return;
    changes.push_back({ObjectRef<GameObject>(&object), active});
    for (int i = 0; i < object.ChildCount(); ++i) {
        CollectActivation(*object.GetChild(i), active, changes);
    }
}
}  // namespace

void World::ApplyActivation(GameObject& top) {
    // A root has no parent to hold it back, so only its own flag decides.
    const bool parentActive = top.Parent() ? top.Parent()->ActiveInHierarchy() : true;
    std::vector<Change> changes;
    CollectActivation(top, parentActive, changes);
    // Flags first, callbacks second: every callback sees the whole subtree in its new state.
    for (const Change& change : changes) change.object->m_activeInHierarchy = change.active;
    for (const Change& change : changes) {
        GameObject* object = change.object.Get();
        // An earlier callback may have freed this object or switched it back. In the second case
        // the nested ApplyActivation has dealt with it, and this entry is out of date.
        if (!object || object->ActiveInHierarchy() != change.active) continue;
        ForEachBehaviourOf(*object, [&](Behaviour& behaviour) {
            if (!change.active) {
                if (behaviour.m_live) Disable(behaviour);
                return;
            }
            if (!behaviour.m_awoken) {
                // Set before the call, so an activation change made inside Awake cannot run Awake
                // a second time.
                behaviour.m_awoken = true;
                Call(behaviour, &Behaviour::Awake, "Awake");
            }
            if (behaviour.m_enabled && !behaviour.m_live && object->ActiveInHierarchy()) {
                Enable(behaviour);
            }
        });
    }
}

// ---- frame phases ----

void World::RunPendingStarts() {
    // Index loop: a Start may enable more behaviours, which start in this same pass.
    for (std::size_t i = 0; i < m_pendingStart.size(); ++i) {
        Behaviour* behaviour = m_pendingStart[i].Get();
        // A behaviour disabled before its Start is dropped here with m_started still false, so the
        // next Enable queues it again.
        if (!behaviour || behaviour->m_started || !behaviour->m_live) continue;
        behaviour->m_started = true;
        Call(*behaviour, &Behaviour::Start, "Start");
    }
    m_pendingStart.clear();
}

void World::RunUpdate() {
    RunPendingStarts();
    CompactLive();
    // While this is above zero CompactLive does nothing, so index i keeps naming the same slot
    // even when callbacks remove behaviours.
    ++m_iterating;
    // Behaviours enabled during this pass are appended past `count` and wait for the next frame.
    const std::size_t count = m_live.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = m_live[i];
        if (behaviour && behaviour->m_started) Call(*behaviour, &Behaviour::Update, "Update");
    }
    --m_iterating;
    CompactLive();
}

void World::RunLateUpdate() {
    ++m_iterating;
    const std::size_t count = m_live.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = m_live[i];
        // A behaviour enabled during Update is already on the list but has not had its Start; it
        // is passed over until the next RunUpdate has started it.
        if (behaviour && behaviour->m_started) {
            Call(*behaviour, &Behaviour::LateUpdate, "LateUpdate");
        }
    }
    --m_iterating;
    CompactLive();
}

// ---- destruction ----

void World::QueueDestroy(GameObject* object) {
    // The pending flag makes a repeated request harmless, so an object is queued once. The holder
    // is refused because templates live under it.
    if (!object || object->m_pendingDestroy || object == m_holder.get()) return;
    object->m_pendingDestroy = true;
    m_pendingObjects.emplace_back(object);
}

void World::QueueDestroy(Component* component) {
    if (!component || component->m_pendingDestroy) return;
    GameObject* owner = component->gameObject();
    if (owner && owner->transform() == component) {
        Log::Error("Destroying the Transform of '" + owner->Name() +
                   "' is not allowed; destroy the object instead");
        return;
    }
    component->m_pendingDestroy = true;
    m_pendingComponents.emplace_back(component);
}

// Climbs from each running behaviour's object to its root. If a callback on a grandchild is
// running, the answer is true for the grandchild, its parent and its grandparent, but not for a
// sibling.
bool World::RunsInside(const GameObject& object) const {
    for (Behaviour* behaviour : m_running) {
        for (GameObject* up = behaviour->gameObject(); up; up = up->Parent()) {
            if (up == &object) return true;
        }
    }
    return false;
}

void World::DestroyNow(GameObject* object) {
    if (!object || object == m_holder.get()) return;
    if (RunsInside(*object)) {
        // Freeing the object whose callback is on the stack would pull the floor from under it.
        QueueDestroy(object);
        return;
    }
    std::vector<ObjectRef<GameObject>> subtree;
    CollectSubtree(*object, subtree);
    // Marks the whole subtree before any callback, so a Destroy of one of these objects from
    // OnDisable or OnDestroy queues nothing.
    for (auto& ref : subtree) ref->m_pendingDestroy = true;
    for (auto& ref : subtree) {
        if (GameObject* part = ref.Get()) {
            // Cleared before the callbacks, so a behaviour that OnDisable adds to this object is
            // not awoken by OnAttached.
            part->m_activeInHierarchy = false;
            ForEachBehaviourOf(*part, [&](Behaviour& b) {
                if (b.m_live) Disable(b);
            });
        }
    }
    // A separate pass, so OnDisable has gone through the whole subtree before the first OnDestroy.
    for (auto& ref : subtree) {
        if (GameObject* part = ref.Get()) {
            ForEachBehaviourOf(*part, [&](Behaviour& b) {
                // OnDestroy pairs with Awake: a behaviour that was never awoken gets none, and
                // clearing the flag before the call prevents a second one.
                if (!b.m_awoken) return;
                b.m_awoken = false;
                Call(b, &Behaviour::OnDestroy, "OnDestroy");
            });
        }
    }
    GameObject* top = subtree.front().Get();
    if (!top) return;
    auto& siblings = top->Siblings();
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [top](const auto& owned) { return owned.get() == top; });
    if (it == siblings.end()) return;
    // Ownership leaves the sibling list before the object is freed, so code run by its destruction
    // finds a list without a half-destroyed entry.
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    owned.reset();
}

void World::DestroyComponentNow(Component& component) {
    GameObject* owner = component.gameObject();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        // OnDisable and OnDestroy are user code that may lead to this component being freed, so
        // the reference is tested before each further use.
        ObjectRef<Behaviour> ref(behaviour);
        if (behaviour->m_live) Disable(*behaviour);
        if (ref && behaviour->m_awoken) {
            behaviour->m_awoken = false;
            Call(*behaviour, &Behaviour::OnDestroy, "OnDestroy");
        }
        if (!ref) return;
    }
    if (!owner) return;
    auto& list = owner->m_components;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& owned) { return owned.get() == &component; });
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    owned.reset();
}

void World::FlushDestroyed() {
    // OnDestroy may queue more; a bounded number of rounds keeps a runaway chain from hanging
    // the frame (the rest goes next frame).
    for (int round = 0; round < 64; ++round) {
        if (m_pendingObjects.empty() && m_pendingComponents.empty()) return;
        // The lists are taken over whole, so requests made by callbacks land in empty lists and
        // are handled in the next round.
        auto components = std::move(m_pendingComponents);
        auto objects = std::move(m_pendingObjects);
        m_pendingComponents.clear();
        m_pendingObjects.clear();
        for (auto& ref : components) {
            if (Component* component = ref.Get()) DestroyComponentNow(*component);
        }
        for (auto& ref : objects) {
            // The reference may be dead by now: with a parent and its child both queued,
            // destroying the parent first takes the child along.
            if (GameObject* object = ref.Get()) DestroyNow(object);
        }
    }
}

void World::DestroyRoots(bool keepDontDestroyOnLoad) {
    // DestroyNow erases from m_roots, so the roots to destroy are gathered first instead of being
    // destroyed inside the loop over that list.
    std::vector<ObjectRef<GameObject>> doomed;
    for (const auto& root : m_roots) {
        if (keepDontDestroyOnLoad && root->m_dontDestroyOnLoad) continue;
        doomed.emplace_back(root.get());
    }
    for (auto& ref : doomed) {
        if (GameObject* object = ref.Get()) DestroyNow(object);
    }
}

void World::DestroyAll() {
    // OnDestroy may create objects; a few passes catch those too.
    for (int pass = 0; pass < 8 && !m_roots.empty(); ++pass) DestroyRoots(false);
    if (m_holder) {
        std::vector<ObjectRef<GameObject>> held;
        for (int i = 0; i < m_holder->ChildCount(); ++i) held.emplace_back(m_holder->GetChild(i));
        for (auto& ref : held) DestroyNow(ref.Get());
    }
    FlushDestroyed();
    // Drops whatever the bounded rounds of FlushDestroyed left over, along with Starts that no
    // longer matter.
    m_pendingObjects.clear();
    m_pendingComponents.clear();
    m_pendingStart.clear();
    CompactLive();
}

void World::ForEachBehaviour(const std::function<void(Behaviour&)>& fn) {
    // Both snapshots are complete before fn first runs. Behaviours that fn adds are not visited,
    // and those it frees are skipped; awoken behaviours on inactive objects are included.
    std::vector<ObjectRef<GameObject>> objects;
    for (const auto& root : m_roots) CollectSubtree(*root, objects);
    std::vector<ObjectRef<Behaviour>> behaviours;
    for (auto& ref : objects) {
        ForEachBehaviourOf(*ref, [&](Behaviour& b) {
            if (b.m_awoken) behaviours.emplace_back(&b);
        });
    }
    for (auto& ref : behaviours) {
        if (Behaviour* behaviour = ref.Get()) fn(*behaviour);
    }
}

}  // namespace Engine
