#pragma once
// A subscription to an Engine::Event as a value: it removes its handler when it is destroyed or
// reset, and does nothing when the event has gone first. Behaviours keep theirs with
// Behaviour::Listen (ends with the behaviour) or Behaviour::ListenWhileEnabled (ends when it is
// disabled), so no component writes the unsubscribe by hand.
// Thread safety: main thread only.

#include <functional>
#include <utility>

namespace Engine {

class Subscription {
public:
    Subscription() = default;
    /// Takes the function that removes the handler.
    explicit Subscription(std::function<void()> end) : m_end(std::move(end)) {}
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept : m_end(std::exchange(other.m_end, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            m_end = std::exchange(other.m_end, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    /// Removes the handler now (idempotent).
    void Reset() {
        if (auto end = std::exchange(m_end, {})) end();
    }
    /// Whether it still holds a handler.
    bool Active() const { return static_cast<bool>(m_end); }

private:
    std::function<void()> m_end;
};

}  // namespace Engine
