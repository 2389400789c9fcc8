/*
 * Moves clones between a list of available objects and a list of those handed out. GetObjInPool
 * takes from the front of the first list and RemoveObj appends to its end, so the object returned
 * longest ago is reused first. Both lists hold references that can go empty when an object is
 * destroyed elsewhere.
 */
#include "qor/common/object_pool.h"

#include <algorithm>

#include "engine/core/log.h"

namespace QOR::Common {

ObjectPool::ObjectPool(Engine::GameObject* templateObject, Engine::GameObject* spawner)
    : m_template(templateObject), spawnerTrans(spawner) {}

Engine::GameObject* ObjectPool::GetObjInPool() {
    // Objects destroyed behind the pool's back are forgotten rather than handed out.
    std::erase_if(listAvailable, [](const auto& ref) { return !ref; });
    while (listAvailable.empty()) {
        if (!InitantiateObj()) return nullptr;
    }
    Engine::ObjectRef<Engine::GameObject> object = listAvailable.front();
    listAvailable.erase(listAvailable.begin());
    listCurrent.push_back(object);
    return object.Get();
}

// The clone is only made available, not handed out, so calling this ahead of time fills the pool
// in advance.
Engine::GameObject* ObjectPool::InitantiateObj() {
    Engine::GameObject* original = m_template.Get();
    if (!original) {
        Engine::Log::Error("ObjectPool: the template object is gone, nothing to clone");
        return nullptr;
    }
    Engine::GameObject* clone = Engine::Instantiate(*original, spawnerTrans.Get());
    listAvailable.emplace_back(clone);
    return clone;
}

void ObjectPool::RemoveObj(Engine::GameObject* obj) {
    auto found = std::find(listCurrent.begin(), listCurrent.end(), Engine::ObjectRef(obj));
    if (!obj || found == listCurrent.end()) return;
    listCurrent.erase(found);
    listAvailable.emplace_back(obj);
    obj->SetParent(spawnerTrans.Get());
    // Called last, when both lists and the parent are already up to date for the callback to see.
    if (OnObjRemoved) OnObjRemoved(obj);
}

void ObjectPool::RemoveAllCurrentObj() {
    // RemoveObj shortens this list itself, so the front is read anew on each pass instead of
    // iterating. References to destroyed objects are dropped here, because RemoveObj ignores null
    // and the loop would not advance.
    while (!listCurrent.empty()) {
        Engine::GameObject* first = listCurrent.front().Get();
        if (!first) {
            listCurrent.erase(listCurrent.begin());
            continue;
        }
        RemoveObj(first);
    }
}

void ObjectPool::DestroyListAvailable() {
    while (!listAvailable.empty()) {
        Engine::Destroy(listAvailable.front().Get());
        listAvailable.erase(listAvailable.begin());
    }
}

}  // namespace QOR::Common
