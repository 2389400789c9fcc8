#pragma once
// Where code reaches a long-lived service that a ServiceStack made: the stack puts the service
// in its slot once it runs (ServiceStack::Provide) and takes it out before it stops, so a reader
// never sees a service that is gone. A slot may hold several (a test's own on top of its run's):
// readers get the latest one still there, whatever order they go in. Reaching for an empty slot
// is a programmer error: the service was used before the run made it or after it stopped. A
// debug build stops with the slot's sentence; a release build logs it and the caller takes its
// fallback (nullptr).
// Thread safety: Get and Find from any thread; Put and Take on the main thread.

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "engine/core/check.h"

namespace Engine {

template <class T>
class ServiceSlot {
public:
    /// `misuse` says what was used too early or too late and how to fix it.
    explicit constexpr ServiceSlot(const char* misuse) : m_misuse(misuse) {}
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    /// The service; nullptr (after a debug build stopped) when none runs. The error names the
    /// caller's place.
    T* Get(const char* file = __builtin_FILE(), int line = __builtin_LINE()) const {
        T* service = Find();
        if (service) return service;
#ifdef NDEBUG
        Detail::LogProgrammerError(file, line, m_misuse);
#else
        Detail::StopOnProgrammerError(file, line, m_misuse);
#endif
        return nullptr;
    }
    /// The service, or nullptr when none runs, for code that may run without it.
    T* Find() const {
        return m_latest.load(std::memory_order_acquire);
    }
    /// Puts `service` in the slot, over what is there.
    void Put(T* service) {
        std::lock_guard lock(m_mutex);
        m_held.push_back(service);
        m_latest.store(service, std::memory_order_release);
    }
    /// Takes `service` out of the slot; the latest one left is what readers get.
    void Take(T* service) {
        std::lock_guard lock(m_mutex);
        m_held.erase(std::remove(m_held.begin(), m_held.end(), service), m_held.end());
        m_latest.store(m_held.empty() ? nullptr : m_held.back(), std::memory_order_release);
    }

private:
    const char* m_misuse;
    std::mutex m_mutex;  // guards m_held
    std::vector<T*> m_held;
    std::atomic<T*> m_latest{nullptr};
};

}  // namespace Engine
