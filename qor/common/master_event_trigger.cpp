// Master's event-trigger listeners. Callbacks are stored wrapped with an id, because arbitrary
// function objects cannot be compared: the id (or the plain function) finds them again.
#include <algorithm>
#include <utility>

#include "engine/ui/event_trigger.h"
#include "qor/common/master.h"

namespace QOR::Common {
namespace {

// Carries the id next to the callback inside the entry's stored function object. The removers get
// it back by asking for exactly this type, so a callback stored in another way yields null there
// and is left alone by the removal by id.
struct TriggerListener {
    int id = 0;
    Master::TriggerCallback callback;
    void operator()(Engine::PointerEventData& data) const {
        if (callback) callback(data);
    }
};

// The result points into the trigger's own list, so it should be used before entries are added or
// removed.
Engine::EventTrigger::Entry* FirstEntry(Engine::EventTrigger& trigger,
                                        Engine::EventTriggerType type) {
    for (auto& entry : trigger.triggers()) {
        if (entry.eventID == type) return &entry;
    }
    return nullptr;
}

// Erases at most one callback, the first that matches. The entry itself stays even when its
// callbacks run out, and a later add of the same type reuses it.
template <class Match>
void RemoveFromFirstEntry(Engine::EventTrigger* trigger, Engine::EventTriggerType type,
                          Match match) {
    if (!trigger) return;
    Engine::EventTrigger::Entry* entry = FirstEntry(*trigger, type);
    if (!entry) return;
    auto& callbacks = entry->callbacks;
    auto it = std::find_if(callbacks.begin(), callbacks.end(), match);
    if (it != callbacks.end()) callbacks.erase(it);
}

}  // namespace

int Master::AddEventTriggerListener(Engine::EventTrigger* trigger,
                                    Engine::EventTriggerType eventType, TriggerCallback callback) {
    // One counter serves all triggers, so an id is not repeated from one trigger to the next.
    // Counting up before use makes the first id 1 and leaves 0 to mean that nothing was added.
    static int nextId = 0;
    if (!trigger || !callback) return 0;
    const int id = ++nextId;
    TriggerListener listener{id, std::move(callback)};
    if (Engine::EventTrigger::Entry* entry = FirstEntry(*trigger, eventType)) {
        entry->callbacks.emplace_back(std::move(listener));
    } else {
        trigger->triggers().push_back({eventType, {std::move(listener)}});
    }
    return id;
}

void Master::RemoveEventTriggerListener(Engine::EventTrigger* trigger,
                                        Engine::EventTriggerType eventType, int callback) {
    RemoveFromFirstEntry(trigger, eventType, [callback](const auto& stored) {
        const auto* listener = stored.template target<TriggerListener>();
        return listener && listener->id == callback;
    });
}

void Master::RemoveEventTriggerListener(Engine::EventTrigger* trigger,
                                        Engine::EventTriggerType eventType,
                                        TriggerFunction callback) {
    RemoveFromFirstEntry(trigger, eventType, [callback](const auto& stored) {
        // The function may sit in the entry directly, without the wrapper, so that form is tried
        // first.
        if (const auto* plain = stored.template target<TriggerFunction>()) {
            return *plain == callback;
        }
        const auto* listener = stored.template target<TriggerListener>();
        if (!listener) return false;
        // A wrapped lambda or other function object gives null here and never matches; it can be
        // removed singly only by its id.
        const auto* wrapped = listener->callback.template target<TriggerFunction>();
        return wrapped && *wrapped == callback;
    });
}

void Master::RemoveAllEventTriggerListener(Engine::EventTrigger* trigger,
                                           Engine::EventTriggerType eventType) {
    if (!trigger) return;
    // Drops whole entries, along with callbacks that were not added through
    // AddEventTriggerListener, and goes past the first entry of the type, unlike the single
    // removals.
    std::erase_if(trigger->triggers(),
                  [eventType](const auto& entry) { return entry.eventID == eventType; });
}

}  // namespace QOR::Common
