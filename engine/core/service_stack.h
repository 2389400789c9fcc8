#pragma once
// The one place a program keeps its long-lived services: each is added, already started, in the
// order the program makes them, and they are stopped in exactly the reverse order, by StopAll or
// when the stack goes. A service made later may rely on every one made before it, for as long
// as it lives. Stopping a service never throws out of the stack: a stop that throws is logged.
// Each start and stop is logged ("SERVICES: started <name>", "SERVICES: stopped <name>"), so a
// run's log shows its order.
// Thread safety: main thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/service_slot.h"

namespace Engine {

class ServiceStack {
public:
    ServiceStack() = default;
    /// Stops what is still running, in reverse order.
    ~ServiceStack() { StopAll(); }
    ServiceStack(const ServiceStack&) = delete;
    ServiceStack& operator=(const ServiceStack&) = delete;

    /// A service started by the caller; `stop` (may be empty) ends it.
    void Add(std::string name, std::function<void()> stop);
    /// A service the stack owns: destroyed when its turn to stop comes.
    template <class T>
    T& Own(std::string name, std::unique_ptr<T> service) {
        T& ref = *service;
        auto held = std::make_shared<std::unique_ptr<T>>(std::move(service));
        Add(std::move(name), [held] { held->reset(); });
        return ref;
    }
    /// A service the stack owns and puts in `slot` for its readers: when its turn to stop comes,
    /// it is taken out of the slot and then destroyed.
    template <class T>
    T& Provide(std::string name, std::unique_ptr<T> service, ServiceSlot<T>& slot) {
        T& ref = *service;
        slot.Put(&ref);
        auto held = std::make_shared<std::unique_ptr<T>>(std::move(service));
        Add(std::move(name), [held, &slot] {
            slot.Take(held->get());
            held->reset();
        });
        return ref;
    }
    /// Stops every service, the last added first; each stops once.
    void StopAll();
    /// The names of the running services, in the order they were added.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string name;
        std::function<void()> stop;
    };
    std::vector<Entry> m_entries;
};

}  // namespace Engine
