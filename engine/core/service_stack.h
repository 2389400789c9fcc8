#pragma once
// The one place a program keeps its long-lived services: each is added, already started, in the
// order the program makes them, and they are stopped in exactly the reverse order, by StopAll or
// when the stack goes. A service made later may rely on every one made before it, for as long
// as it lives. Stopping a service never throws out of the stack: a stop that throws is logged.
// Thread safety: main thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
