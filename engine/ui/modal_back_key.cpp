#include "engine/ui/modal_back_key.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Engine::UI {
namespace {

// The active modal layers, oldest first.
std::vector<ObjectRef<ModalBackKey>>& Active() {
    static std::vector<ObjectRef<ModalBackKey>> active;
    return active;
}

// The newest layer that is not on its way out (destroyed at the end of this frame).
ModalBackKey* Newest() {
    std::erase_if(Active(), [](const ObjectRef<ModalBackKey>& ref) { return !ref; });
    for (auto it = Active().rbegin(); it != Active().rend(); ++it) {
        if (!(*it)->gameObject()->IsPendingDestroy()) return it->Get();
    }
    return nullptr;
}

}  // namespace

void ModalBackKey::OnEnable() {
    Active().emplace_back(this);
}

void ModalBackKey::OnDisable() {
    std::erase_if(Active(),
                  [this](const ObjectRef<ModalBackKey>& ref) { return !ref || ref.Get() == this; });
}

bool ModalBackKey::AnyActive() {
    return Newest() != nullptr;
}

bool ModalBackKey::Dispatch() {
    ModalBackKey* layer = Newest();
    if (!layer) return false;
    // Copied first: closing the layer disables it, which takes it off the list.
    const std::function<void()> onBack = layer->m_onBack;
    if (onBack) onBack();
    return true;
}

}  // namespace Engine::UI
