#pragma once
// Components attach to a GameObject; Behaviours add the lifecycle callbacks and stepped routines.
//
// Lifecycle (the engine calls these; override what you need):
//   Awake        once, when the object is first active in the hierarchy (at once if it already is)
//   OnEnable     each time the behaviour becomes enabled and its object active (after Awake)
//   Start        once, before the first Update: in the update phase of the frame, when the
//                behaviour was enabled before that phase (or during another Start); when it was
//                enabled during Update or later, in the next frame
//   Update       each frame, in the update phase, while active and enabled
//   LateUpdate   each frame, after every Update
//   OnDisable    when disabled or its object deactivated, and before OnDestroy
//   OnDestroy    when destroyed, if Awake ran
//   OnApplicationPause(bool), OnApplicationQuit   sent by Application
// Deactivating the object, disabling the behaviour or destroying it ends its routines at once,
// and the event subscriptions it keeps with ListenWhileEnabled (Listen ones end when it goes).
// A callback that throws is logged and the engine goes on.
// Thread safety: main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/subscription.h"

namespace Engine {

class GameObject;
class Transform;
class CloneMap;

/// Something attached to a GameObject.
class Component : public Object {
public:
    Component() = default;
    /// A copy belongs to no object until it is attached (used by Clone).
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    /// The object this component is attached to.
    GameObject* gameObject() const { return m_gameObject; }
    /// The object's transform.
    Transform* transform() const;
    /// First component of type T on the same object, or nullptr.
    template <class T>
    T* GetComponent() const;
    /// Every component of type T on the same object.
    template <class T>
    std::vector<T*> GetComponents() const;
    /// First T on the object or its descendants (depth first), skipping inactive ones unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// First T on the object or its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    /// Copy used by Instantiate; nullptr means "never copied" and the clone leaves it out. Every
    /// component type declares its own (see ClonesItself below): forgetting it is a build error.
    virtual std::unique_ptr<Component> Clone() const = 0;
    /// Called on each cloned component once the whole copy exists: remap references here.
    virtual void OnCloned(const CloneMap& map);
    /// Whether Destroy was called on it (or on its object) and it is still waiting for the end of
    /// the frame.
    bool IsPendingDestroy() const { return m_pendingDestroy; }

private:
    friend class GameObject;
    friend class World;
    GameObject* m_gameObject = nullptr;
    bool m_pendingDestroy = false;
};

/// Copies a component through its copy constructor; the usual body of a Clone override:
/// `std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }`.
template <class T>
std::unique_ptr<Component> CloneComponent(const T& component) {
    return std::make_unique<T>(component);
}

/// A component with an enabled flag, lifecycle callbacks and stepped routines.
class Behaviour : public Component {
public:
    Behaviour() = default;
    /// Copies the enabled flag; the copy has no lifecycle state and no routines.
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    /// Whether the behaviour is enabled (its own flag).
    bool Enabled() const { return m_enabled; }
    /// Enables or disables it: OnEnable/OnDisable when its object is active.
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Called once when the object is first active.
    virtual void Awake() {}
    /// Called when the behaviour becomes active and enabled.
    virtual void OnEnable() {}
    /// Called once before the first Update.
    virtual void Start() {}
    /// Called each frame while active and enabled.
    virtual void Update() {}
    /// Called each frame after every Update.
    virtual void LateUpdate() {}
    /// Called when the behaviour stops being active and enabled.
    virtual void OnDisable() {}
    /// Called when the behaviour is destroyed (if it was awake).
    virtual void OnDestroy() {}
    /// Called when the application is paused (true) or resumed (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// Called once before the application quits.
    virtual void OnApplicationQuit() {}

    /// Starts a routine: it runs at once up to its first wait. Refused (warning, empty handle)
    /// while the behaviour is disabled or its object inactive.
    RoutineHandle StartRoutine(Routine routine);
    /// Starts a routine under a name, so StopRoutine(name) can stop it.
    RoutineHandle StartRoutine(std::string name, Routine routine);
    /// Stops one routine; stale handles are ignored.
    void StopRoutine(RoutineHandle handle);
    /// Stops every routine of this behaviour started under the name.
    void StopRoutine(std::string_view name);
    /// Stops every routine of this behaviour.
    void StopAllRoutines();

    /// Keeps an event subscription until this behaviour is destroyed:
    /// `Listen(GameManager::OnBack.Listen(this, &Navigator::BackPanel));`
    void Listen(Subscription subscription);
    /// Keeps an event subscription until this behaviour is next disabled (it ends just before
    /// OnDisable, with the routines); the usual call sits in OnEnable.
    void ListenWhileEnabled(Subscription subscription);

private:
    friend class World;
    friend class RoutineScheduler;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;  // OnEnable ran and OnDisable has not: in the update list
    std::int32_t m_updateIndex = -1;
    std::uint32_t m_routineCount = 0;
    std::vector<Subscription> m_subscriptions;         // until destroyed
    std::vector<Subscription> m_enabledSubscriptions;  // until disabled
};

/// Base that gives a component type its Clone through the copy constructor:
/// `class Piece : public Engine::Cloneable<Piece> { ... };` (a Behaviour by default).
template <class Derived, class Base = Behaviour>
class Cloneable : public Base {
public:
    using Base::Base;
    /// The type this base clones.
    using ClonedType = Derived;
    /// Copies the derived component.
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

/// Base of a component that is never copied (one per scene, or holding what cannot be shared):
/// its Clone says so, and Instantiate leaves it out of the copy with a warning.
template <class Derived, class Base = Behaviour>
class NeverCloned : public Base {
public:
    using Base::Base;
    /// The type this base speaks for.
    using ClonedType = Derived;
    /// Never copied.
    std::unique_ptr<Component> Clone() const override { return nullptr; }
};

namespace Detail {
template <class Member>
struct MemberOwner;
template <class Result, class Owner>
struct MemberOwner<Result (Owner::*)() const> {
    using type = Owner;
};
template <class T>
using CloneOwner = typename MemberOwner<decltype(&T::Clone)>::type;
}  // namespace Detail

/// Whether T itself says how it is cloned: it declares Clone, or derives from Cloneable<T, ...>
/// or NeverCloned<T, ...>. A type that inherits its parent's Clone would be copied as its parent.
template <class T>
concept ClonesItself = std::is_same_v<Detail::CloneOwner<T>, T> ||
    std::is_same_v<typename Detail::CloneOwner<T>::ClonedType, T>;

}  // namespace Engine

#include "engine/core/game_object.h"
