#pragma once
// Test helper: records named events from any thread, with the thread each arrived on, and
// waits (bounded) until a condition on them holds.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class EventRecorder {
public:
    void Record(const std::string& name) {
        // Notified under the lock: a waiter may destroy the recorder as soon as it wakes.
        std::lock_guard lock(m_mutex);
        m_names.push_back(name);
        m_threads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
    }
    std::vector<std::string> Names() const {
        std::lock_guard lock(m_mutex);
        return m_names;
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }
    // Waits up to 10 s until at least count events have arrived.
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_names.size() >= count; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_names;
    std::vector<std::thread::id> m_threads;
};
