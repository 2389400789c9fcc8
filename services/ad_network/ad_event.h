#pragma once
// A multicast event of the ad network SDK stand-in. Handlers are added and removed from any
// thread; the SDK raises the event on its worker thread, calling the handlers present at that
// moment in the order they were added.
// Thread safety: every member may be called from any thread.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Services::Ads {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; returns an id for Remove.
    int Add(Handler handler) {
        std::lock_guard lock(m_mutex);
        m_handlers.emplace_back(++m_lastId, std::move(handler));
        return m_lastId;
    }
    /// Removes the handler added under id; unknown ids are ignored.
    void Remove(int id) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_handlers, [id](const auto& entry) { return entry.first == id; });
    }
    /// Calls every handler with args (outside the lock, so handlers may add or remove).
    void Raise(Args... args) const {
        std::vector<std::pair<int, Handler>> handlers;
        {
            std::lock_guard lock(m_mutex);
            handlers = m_handlers;
        }
        for (const auto& entry : handlers) {
            if (entry.second) entry.second(args...);
        }
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, Handler>> m_handlers;
    int m_lastId = 0;
};

}  // namespace Services::Ads
