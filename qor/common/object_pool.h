#pragma once
// QOR::Common::ObjectPool: reuses clones of one template object under a spawner parent.
// The pool never shows or hides objects: clones keep the template's active state.
// Thread safety: main thread only.

#include <functional>
#include <vector>

#include "engine/core/game_object.h"

namespace QOR::Common {

class ObjectPool {
public:
    /// Clones `templateObject` under `spawnerTrans`; both lists start empty.
    ObjectPool(Engine::GameObject* templateObject, Engine::GameObject* spawnerTrans);

    /// Told about each object that goes back to the pool (optional).
    std::function<void(Engine::GameObject*)> OnObjRemoved;

    /// Hands out the first available object, cloning one when none is available.
    Engine::GameObject* GetObjInPool();
    /// Clones the template under the spawner and makes the clone available.
    Engine::GameObject* InitantiateObj();
    /// Returns an object handed out by this pool; any other object is ignored.
    void RemoveObj(Engine::GameObject* obj);
    /// Returns every object handed out.
    void RemoveAllCurrentObj();
    /// Destroys every available object.
    void DestroyListAvailable();

    /// Objects handed out.
    const std::vector<Engine::ObjectRef<Engine::GameObject>>& ListCurrent() const {
        return listCurrent;
    }
    /// Objects ready to hand out.
    const std::vector<Engine::ObjectRef<Engine::GameObject>>& ListAvailable() const {
        return listAvailable;
    }

private:
    Engine::ObjectRef<Engine::GameObject> m_template;
    Engine::ObjectRef<Engine::GameObject> spawnerTrans;
    std::vector<Engine::ObjectRef<Engine::GameObject>> listCurrent;
    std::vector<Engine::ObjectRef<Engine::GameObject>> listAvailable;
};

}  // namespace QOR::Common
