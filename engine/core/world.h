#pragma once
// The engine's scene state: the root objects, the inactive holder of templates, the update list
// of live behaviours, pending Starts and pending destructions, and the stack of behaviours whose
// callbacks are running (so a callback cannot free the object it runs on). Used by GameObject,
// Behaviour, the scene manager and the engine loop; game code uses GameObject and SceneManager.
// Each Runtime makes its own world and puts it where Get finds it while it runs; touching the
// scene with no Runtime running is a programmer error.
// Thread safety: main thread only (a debug build stops on Get from another thread).

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

class Behaviour;
class Component;
class GameObject;

class World {
public:
    World();
    /// Destroys what is left (while the lists its behaviours leave are whole).
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The running engine's scene state. A debug build stops when no Runtime runs; a release
    /// build logs that and hands out a spare world that no frame runs.
    static World& Get();
    /// Whether a Runtime's world is in place.
    static bool Exists();
    /// Makes `world` the one Get returns, over any other (the Runtime's, while it lives).
    static void Attach(World& world);
    /// Takes `world` away (it may have gone already); the latest one still attached is Get's
    /// again.
    static void Detach(World* world);

    /// Scene roots in sibling order.
    std::vector<std::unique_ptr<GameObject>>& Roots() { return m_roots; }
    /// Inactive object outside the scene that holds templates and copies being built.
    GameObject& Holder();

    /// Runs pending Starts, then Update on every live behaviour.
    void RunUpdate();
    /// Runs LateUpdate on every live, started behaviour.
    void RunLateUpdate();
    /// Destroys everything queued by Destroy.
    void FlushDestroyed();
    /// Destroys every scene root (keeping those marked to survive scene loads when asked).
    void DestroyRoots(bool keepDontDestroyOnLoad);
    /// Destroys the scene, the holder's children and every queued destruction.
    void DestroyAll();
    /// Calls fn on every awake behaviour of the scene (a snapshot: changes are safe).
    void ForEachBehaviour(const std::function<void(Behaviour&)>& fn);

    /// Queues an object for the end of the frame.
    void QueueDestroy(GameObject* object);
    /// Queues a component for the end of the frame.
    void QueueDestroy(Component* component);
    /// Destroys an object now (or queues it when a running callback lives inside it).
    void DestroyNow(GameObject* object);

    /// Object activation changed: Awake/OnEnable or OnDisable for the objects whose state moved.
    void ApplyActivation(GameObject& top);
    /// Behaviour became enabled on an active object.
    void Enable(Behaviour& behaviour);
    /// Behaviour stops being live.
    void Disable(Behaviour& behaviour);
    /// Behaviour added to an object: Awake/OnEnable when the object is active.
    void OnAttached(Behaviour& behaviour);
    /// Behaviour is being freed: drop it from every list.
    void OnFreed(Behaviour& behaviour);

    /// Calls one lifecycle callback, catching and logging what it throws.
    void Call(Behaviour& behaviour, void (Behaviour::*callback)(), const char* what);
    /// Marks a behaviour as running user code (for DestroyImmediate's guard); pair with Leave.
    void Enter(Behaviour* behaviour) { m_running.push_back(behaviour); }
    /// Ends the innermost Enter.
    void Leave() { m_running.pop_back(); }
    /// Number of live behaviours (diagnostics).
    std::size_t LiveBehaviourCount() const;

private:
    void AddLive(Behaviour& behaviour);
    void RemoveLive(Behaviour& behaviour);
    void CompactLive();
    bool RunsInside(const GameObject& object) const;
    void DestroyComponentNow(Component& component);
    void RunPendingStarts();

    std::vector<std::unique_ptr<GameObject>> m_roots;
    std::unique_ptr<GameObject> m_holder;
    std::vector<Behaviour*> m_live;
    bool m_liveDirty = false;
    int m_iterating = 0;
    std::vector<ObjectRef<Behaviour>> m_pendingStart;
    std::vector<ObjectRef<GameObject>> m_pendingObjects;
    std::vector<ObjectRef<Component>> m_pendingComponents;
    std::vector<Behaviour*> m_running;
};

}  // namespace Engine
