/*
 * Connects components to the World and the routine scheduler. A Behaviour keeps its own enabled
 * flag and subscriptions, while the World runs the enable and disable transitions and the
 * scheduler owns the routines. `m_live` links them: it decides whether a transition is due and
 * whether an enabled-only subscription may be kept.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"

namespace Engine {

// The owner and pending-destroy flag are not copied; they take their in-class defaults.
Component::Component(const Component& other) : Object(other) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return m_gameObject ? m_gameObject->transform() : nullptr;
}

void Component::OnCloned(const CloneMap&) {}

Behaviour::Behaviour(const Behaviour& other) : Component(other), m_enabled(other.m_enabled) {}

Behaviour::~Behaviour() {
    World::Get().OnFreed(*this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Before Awake, or under an inactive object, only the flag changes and no callback is due.
    if (!m_awoken || !gameObject() || !gameObject()->ActiveInHierarchy()) return;
    // Checking m_live keeps OnEnable and OnDisable paired, even if the behaviour is already in the
    // wanted state.
    if (enabled && !m_live) World::Get().Enable(*this);
    if (!enabled && m_live) World::Get().Disable(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return m_enabled && gameObject() && gameObject()->ActiveInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return StartRoutine(std::string(), std::move(routine));
}

RoutineHandle Behaviour::StartRoutine(std::string name, Routine routine) {
    // An empty handle is returned here, and the routine is dropped without being handed to the
    // scheduler.
    if (!IsActiveAndEnabled()) {
        const std::string owner = gameObject() ? gameObject()->Name() : std::string();
        Log::Warning("Routine couldn't be started because the game object '" + owner +
                     "' is inactive or the behaviour disabled");
        return {};
    }
    return RoutineScheduler::Get().Start(*this, std::move(routine), std::move(name));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    RoutineScheduler::Get().Stop(handle);
}

void Behaviour::StopRoutine(std::string_view name) {
    RoutineScheduler::Get().StopNamed(*this, name);
}

void Behaviour::StopAllRoutines() {
    RoutineScheduler::Get().StopAll(*this);
}

void Behaviour::Listen(Subscription subscription) {
    // Inactive subscriptions are not stored, as there is nothing left to end.
    if (subscription.Active()) m_subscriptions.push_back(std::move(subscription));
}

void Behaviour::ListenWhileEnabled(Subscription subscription) {
    if (!subscription.Active()) return;
    // Outside OnEnable's window it would never be ended by a disable that already happened.
    if (!m_live) {
        Log::Warning("ListenWhileEnabled on a disabled behaviour: the subscription ends at once");
        // The parameter owns the subscription, so returning without storing it lets it go.
        return;
    }
    m_enabledSubscriptions.push_back(std::move(subscription));
}

}  // namespace Engine
