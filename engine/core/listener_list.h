#pragma once
// ListenerList: the callbacks of a widget event (a button's click), called in the order they
// were added. Two kinds of listener:
//   - persistent: AddPersistentListener(target, callable), wired when a scene is built (what an
//     editor would store with the scene). The callable gets the target. A copy of the list (a
//     cloned widget) keeps it, and Remap points it at the target's copy when the target lies in
//     the cloned tree, so a clone never calls into the object it was copied from.
//   - run-time: AddListener(std::function) or AddListener(target, callable), added by running
//     code (a component's first frame, a handler). A copy leaves them out: the copy's own code
//     adds its own, and what a function object captures cannot be remapped.
// A listener with a target is skipped once the target is destroyed.
// Listeners are removed by the id AddListener returns, or all at once; changes during Invoke take
// effect from the next Invoke. A listener that throws is logged and the others still run.
// Thread safety: main thread only.

#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handler_errors.h"
#include "engine/core/object.h"

namespace Engine {

template <class... Args>
class ListenerList {
public:
    using Id = int;

    ListenerList() = default;
    /// Keeps the persistent listeners only (see the header comment).
    ListenerList(const ListenerList& other) : m_next(other.m_next) {
        for (const Listener& listener : other.m_listeners) {
            if (listener.persistent) m_listeners.push_back(listener);
        }
    }
    ListenerList& operator=(const ListenerList& other) {
        if (this != &other) *this = ListenerList(other);
        return *this;
    }
    ListenerList(ListenerList&&) = default;
    ListenerList& operator=(ListenerList&&) = default;

    /// Adds a run-time listener; returns its id (0 for an empty one).
    Id AddListener(std::function<void(Args...)> listener) {
        if (!listener) return 0;
        m_listeners.push_back(
            {++m_next, {}, false, false, [fn = std::move(listener)](Object*, Args... args) {
                 fn(args...);
             }});
        return m_next;
    }
    /// Adds a run-time listener on `target`: `callable(*target, args...)`, e.g. a member function
    /// pointer; returns its id (0 for a null target).
    template <class T, class F>
    requires std::is_base_of_v<Object, T> && std::is_invocable_v<F&, T&, Args...> Id
    AddListener(T* target, F callable) {
        return Add(target, std::move(callable), false);
    }
    /// Adds a persistent listener on `target`, kept (and remapped) by a clone; returns its id.
    template <class T, class F>
    requires std::is_base_of_v<Object, T> && std::is_invocable_v<F&, T&, Args...> Id
    AddPersistentListener(T* target, F callable) {
        return Add(target, std::move(callable), true);
    }
    /// Removes one listener by id (unknown ids are ignored).
    void RemoveListener(Id id) {
        std::erase_if(m_listeners, [id](const Listener& entry) { return entry.id == id; });
    }
    /// Removes every listener.
    void RemoveAllListeners() { m_listeners.clear(); }
    /// Number of listeners.
    int ListenerCount() const { return static_cast<int>(m_listeners.size()); }
    /// Points persistent listeners whose target lies in the cloned tree at the target's copy.
    void Remap(const CloneMap& map) {
        for (Listener& listener : m_listeners) {
            if (listener.persistent) map.Remap(listener.target);
        }
    }
    /// Calls every listener in order.
    void Invoke(Args... args) {
        // A copy: listeners may add or remove listeners (or destroy the owner) while running.
        const auto listeners = m_listeners;
        for (const Listener& listener : listeners) {
            Object* target = listener.target.Get();
            if (listener.bound && !target) continue;
            try {
                listener.call(target, args...);
            } catch (const std::exception& e) {
                Detail::LogHandlerThrew("Listener", e.what());
            }
        }
    }

private:
    struct Listener {
        Id id = 0;
        ObjectRef<Object> target;
        bool bound = false;
        bool persistent = false;
        std::function<void(Object*, Args...)> call;
    };

    template <class T, class F>
    Id Add(T* target, F callable, bool persistent) {
        if (!target) return 0;
        m_listeners.push_back({++m_next, ObjectRef<Object>(target), true, persistent,
                               [fn = std::move(callable)](Object* object, Args... args) mutable {
                                   std::invoke(fn, *static_cast<T*>(object), args...);
                               }});
        return m_next;
    }

    std::vector<Listener> m_listeners;
    Id m_next = 0;
};

}  // namespace Engine
