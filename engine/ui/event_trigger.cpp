/*
 * Stores callbacks grouped by event type and runs the matching ones when the object receives an
 * event.
 */
#include "engine/ui/event_trigger.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace Engine {

void EventTrigger::AddListener(EventTriggerType type, Callback callback) {
    if (!callback) return;
    for (Entry& entry : m_entries) {
        // Joins the first entry of this type, whereas Fire runs all entries that match.
        if (entry.eventID != type) continue;
        entry.callbacks.push_back(std::move(callback));
        return;
    }
    m_entries.push_back({type, {std::move(callback)}});
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& data) {
    const auto entries = m_entries;  // callbacks may change the entries
    for (const Entry& entry : entries) {
        if (entry.eventID != type) continue;
        for (const Callback& callback : entry.callbacks) {
            // Caught per callback, so one that throws a std::exception does not stop those after
            // it.
            try {
                callback(data);
            } catch (const std::exception& e) {
                Log::Error(std::string("EventTrigger callback threw: ") + e.what());
            }
        }
    }
}

}  // namespace Engine
