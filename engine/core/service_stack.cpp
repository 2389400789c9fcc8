/*
 * Empties one list of stop functions from the back, looping until nothing is left, so a service
 * added by a stop function is stopped in the same pass.
 */
#include "engine/core/service_stack.h"

#include <exception>

#include "engine/core/log.h"

namespace Engine {

void ServiceStack::Add(std::string name, std::function<void()> stop) {
    // Logged first, because the next line moves the name away.
    Log::Info("SERVICES: started " + name);
    m_entries.push_back({std::move(name), std::move(stop)});
}

void ServiceStack::StopAll() {
    while (!m_entries.empty()) {
        // Taken off first: a stop that adds or stops services sees the stack without itself.
        Entry entry = std::move(m_entries.back());
        m_entries.pop_back();
        // StopAll also runs from the destructor, where an escaping exception would end the
        // program.
        try {
            if (entry.stop) entry.stop();
            Log::Info("SERVICES: stopped " + entry.name);
        } catch (const std::exception& e) {
            Log::Error("SERVICES: stopping " + entry.name + " threw: " + e.what());
        } catch (...) {
            Log::Error("SERVICES: stopping " + entry.name + " threw an unknown exception");
        }
    }
}

std::vector<std::string> ServiceStack::Names() const {
    std::vector<std::string> names;
    for (const Entry& entry : m_entries) names.push_back(entry.name);
    return names;
}

}  // namespace Engine
