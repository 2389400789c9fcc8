#pragma once
// Multicast events, usually declared as static members: `static inline Engine::Event<int>
// OnScore;`. Handlers run in subscription order. Subscribing the same handler twice makes it run
// twice; Unsubscribe with the same arguments removes its latest subscription. Changes during a
// raise are safe: a handler added during a raise first runs in the next raise, and a handler
// removed during a raise does not run in it if it had not run yet. A handler that throws is logged
// and the raise goes on. Lambdas subscribe through Subscribe(std::function), which returns an id to
// unsubscribe. Listen returns the subscription as a value that removes the handler when it goes
// (subscription.h); a member function listened to on an engine object is skipped once the object
// is destroyed. Thread safety: main thread only (a debug build stops on a call from another
// thread).

#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/handler_errors.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"

namespace Engine {

template <class... Args>
class Event {
public:
    using Function = void (*)(Args...);
    using Id = std::size_t;

    /// Adds a free function.
    void Subscribe(Function fn) {
        if (fn) Add(KeyOf(fn), [fn](Args... args) { fn(args...); });
    }
    /// Adds a member function called on `object`.
    template <class T>
    void Subscribe(T* object, void (T::*method)(Args...)) {
        if (object && method) {
            Add(KeyOf(object, method),
                [object, method](Args... args) { (object->*method)(args...); });
        }
    }
    /// Adds any other callable (a lambda, a std::function); the returned id removes it.
    template <class F>
    requires std::is_invocable_v<F&, Args...> &&(!std::is_same_v<std::decay_t<F>, Function>)Id
        Subscribe(F&& callable) {
        std::function<void(Args...)> fn(std::forward<F>(callable));
        if (!fn) return 0;
        return Add(Key{}, std::move(fn));
    }
    /// Adds a member function called on `object`; the handler goes with the returned value.
    template <class T>
    [[nodiscard]] Subscription Listen(T* object, void (T::*method)(Args...)) {
        if (!object || !method) return {};
        if constexpr (std::is_base_of_v<Object, T>) {
            return Ended(Add(KeyOf(object, method),
                             [ref = ObjectRef<T>(object), method](Args... args) {
                                 if (T* target = ref.Get()) (target->*method)(args...);
                             }));
        } else {
            return Ended(Add(KeyOf(object, method),
                             [object, method](Args... args) { (object->*method)(args...); }));
        }
    }
    /// Adds any callable; the handler goes with the returned value.
    template <class F>
    requires std::is_invocable_v<F&, Args...> [[nodiscard]] Subscription Listen(F&& callable) {
        const Id id = Subscribe(std::forward<F>(callable));
        return id == 0 ? Subscription() : Ended(id);
    }
    /// Removes the latest subscription of this function.
    void Unsubscribe(Function fn) { RemoveKey(KeyOf(fn)); }
    /// Removes the latest subscription of this object's member function.
    template <class T>
    void Unsubscribe(T* object, void (T::*method)(Args...)) {
        RemoveKey(KeyOf(object, method));
    }
    /// Removes the subscription with this id.
    void Unsubscribe(Id id) {
        SP_CHECK_MAIN_THREAD(kWhat);
        for (auto& handler : m_handlers) {
            if (handler->id == id && handler->alive) return Kill(*handler);
        }
    }
    /// Calls every handler in subscription order; no handlers, nothing happens.
    void Raise(Args... args) {
        SP_CHECK_MAIN_THREAD(kWhat);
        ++m_raising;
        const std::size_t count = m_handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            Handler& handler = *m_handlers[i];
            if (!handler.alive) continue;
            try {
                handler.fn(args...);
            } catch (const std::exception& e) {
                Detail::LogHandlerThrew("Event handler", e.what());
            } catch (...) {
                Detail::LogHandlerThrew("Event handler", nullptr);
            }
        }
        if (--m_raising == 0) Compact();
    }
    /// Same as Raise.
    void Invoke(Args... args) { Raise(std::forward<Args>(args)...); }
    /// Number of live subscriptions.
    std::size_t Count() const {
        std::size_t live = 0;
        for (const auto& handler : m_handlers) live += handler->alive ? 1 : 0;
        return live;
    }
    /// Removes every subscription.
    void Clear() {
        for (auto& handler : m_handlers) handler->alive = false;
        m_dirty = true;
        if (m_raising == 0) Compact();
    }

private:
    // Identity of a function or an (object, member function) pair, compared bytewise.
    struct Key {
        const void* object = nullptr;
        unsigned char bytes[2 * sizeof(void*) + sizeof(void (*)())] = {};
        bool set = false;
        bool operator==(const Key& o) const {
            return set && o.set && object == o.object &&
                   std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
        }
    };
    struct Handler {
        Id id = 0;
        Key key;
        std::function<void(Args...)> fn;
        bool alive = true;
    };

    static Key KeyOf(Function fn) {
        Key key;
        key.set = true;
        std::memcpy(key.bytes, &fn, sizeof fn);
        return key;
    }
    template <class T>
    static Key KeyOf(T* object, void (T::*method)(Args...)) {
        static_assert(sizeof method <= sizeof(Key::bytes), "member pointer too large");
        Key key;
        key.set = true;
        key.object = object;
        std::memcpy(key.bytes, &method, sizeof method);
        return key;
    }

    // A subscription value that removes handler `id`, unless this event has gone by then.
    Subscription Ended(Id id) {
        return Subscription([alive = std::weak_ptr<char>(m_alive), this, id] {
            if (alive.lock()) Unsubscribe(id);
        });
    }
    Id Add(Key key, std::function<void(Args...)> fn) {
        SP_CHECK_MAIN_THREAD(kWhat);
        // Handlers live behind pointers: a subscribe during a raise must not move the function
        // that is running.
        auto handler = std::make_unique<Handler>();
        handler->id = ++m_nextId;
        handler->key = key;
        handler->fn = std::move(fn);
        m_handlers.push_back(std::move(handler));
        return m_nextId;
    }
    void RemoveKey(const Key& key) {
        SP_CHECK_MAIN_THREAD(kWhat);
        for (auto it = m_handlers.rbegin(); it != m_handlers.rend(); ++it) {
            if ((*it)->alive && (*it)->key == key) return Kill(**it);
        }
    }
    void Kill(Handler& handler) {
        handler.alive = false;
        m_dirty = true;
        if (m_raising == 0) Compact();
    }
    void Compact() {
        if (!m_dirty) return;
        std::erase_if(m_handlers, [](const auto& handler) { return !handler->alive; });
        m_dirty = false;
    }

    static constexpr const char* kWhat = "an Engine::Event (subscribe, unsubscribe or raise)";

    std::vector<std::unique_ptr<Handler>> m_handlers;
    std::shared_ptr<char> m_alive = std::make_shared<char>();  // expires with the event
    Id m_nextId = 0;
    int m_raising = 0;
    bool m_dirty = false;
};

}  // namespace Engine
