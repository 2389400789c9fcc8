#include "engine/core/object.h"

#include <vector>

namespace Engine {

// Constant-initialised: handles resolve to nothing before the first object registers.
Detail::HandleTable Detail::g_handles;

namespace {

using Slot = Detail::HandleSlot;

// Slot 0 stays empty so the null handle never resolves. One per process and never freed: every
// Object registers here, including data assets that function-local caches keep until exit, and
// those may be destroyed after any static made later than them.
struct ObjectRegistry {
    std::vector<Slot> slots{Slot{nullptr, 0}};
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t live = 0;
};

ObjectRegistry& objectRegistry() {
    static ObjectRegistry* instance = new ObjectRegistry;
    return *instance;
}

// Publishes the entries to Handle::Get after they moved or grew.
void Publish(const ObjectRegistry& r) {
    Detail::g_handles = {r.slots.data(), static_cast<std::uint32_t>(r.slots.size())};
}

Handle Register(Object* object) {
    ObjectRegistry& r = objectRegistry();
    ++r.live;
    if (!r.freeSlots.empty()) {
        std::uint32_t index = r.freeSlots.back();
        r.freeSlots.pop_back();
        r.slots[index].object = object;
        return {index, r.slots[index].generation};
    }
    r.slots.push_back(Slot{object, 1});
    Publish(r);
    return {static_cast<std::uint32_t>(r.slots.size() - 1), 1};
}

void Retire(Handle handle) {
    ObjectRegistry& r = objectRegistry();
    Slot& slot = r.slots[handle.index];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    r.freeSlots.push_back(handle.index);
    --r.live;
}

}  // namespace

Object::Object() : m_handle(Register(this)) {}

Object::Object(const Object&) : m_handle(Register(this)) {}

Object::~Object() {
    Retire(m_handle);
}

std::uint32_t Object::LiveCount() {
    return objectRegistry().live;
}

}  // namespace Engine
