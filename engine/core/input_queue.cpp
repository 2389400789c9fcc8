#include "engine/core/input_queue.h"

namespace Engine {
namespace {
// One per process; each Runtime empties it when it starts.
std::vector<InputEvent>& Queue() {
    static std::vector<InputEvent> queue;
    return queue;
}
}  // namespace

void InputQueue::Push(const InputEvent& event) {
    Queue().push_back(event);
}

std::vector<InputEvent> InputQueue::Drain() {
    std::vector<InputEvent> events;
    events.swap(Queue());
    return events;
}

void InputQueue::Clear() {
    Queue().clear();
}

}  // namespace Engine
