#pragma once
// EventTrigger: entries of a pointer-event type, each with its callbacks, called in order when
// the object receives that event. Like any drag handler, it takes drags that start on it (so an
// EventTrigger inside a scroll view keeps the view still while dragged).
// Its callbacks are function objects added at run time, whose captures are opaque: a cloned
// trigger starts with no entries, so a copy never calls into the object it was copied from.
// Thread safety: main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace Engine {

enum class EventTriggerType {
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag
};

class EventTrigger : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    using Callback = std::function<void(PointerEventData&)>;
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        std::vector<Callback> callbacks;
    };

    EventTrigger() = default;
    /// Copies the behaviour but not the entries (see the header comment).
    EventTrigger(const EventTrigger& other) : Behaviour(other) {}

    /// The entries, in order.
    std::vector<Entry>& triggers() { return m_entries; }
    /// Adds a callback for an event type (a new entry, or the existing one of that type).
    void AddListener(EventTriggerType type, Callback callback);

    void OnPointerDown(PointerEventData& data) override {
        Fire(EventTriggerType::PointerDown, data);
    }
    void OnPointerUp(PointerEventData& data) override { Fire(EventTriggerType::PointerUp, data); }
    void OnPointerClick(PointerEventData& data) override {
        Fire(EventTriggerType::PointerClick, data);
    }
    void OnInitializePotentialDrag(PointerEventData& data) override {
        Fire(EventTriggerType::InitializePotentialDrag, data);
    }
    void OnBeginDrag(PointerEventData& data) override { Fire(EventTriggerType::BeginDrag, data); }
    void OnDrag(PointerEventData& data) override { Fire(EventTriggerType::Drag, data); }
    void OnEndDrag(PointerEventData& data) override { Fire(EventTriggerType::EndDrag, data); }
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

private:
    void Fire(EventTriggerType type, PointerEventData& data);

    std::vector<Entry> m_entries;
};

}  // namespace Engine
