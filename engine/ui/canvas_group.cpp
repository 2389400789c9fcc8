/*
 * Clamps alpha and walks up the parents to decide interaction, where one enabled, non-interactable
 * group is enough to refuse.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Engine {

void CanvasGroup::SetAlpha(float alpha) {
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (; object; object = object->Parent()) {
        for (const CanvasGroup* group : object->GetComponents<CanvasGroup>()) {
            if (group->Enabled() && !group->interactable()) return false;
        }
    }
    // Also reached for a null object.
    return true;
}

}  // namespace Engine
