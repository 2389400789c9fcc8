/*
 * Sets the threshold once, on waking; an object without an image only logs a warning with its
 * name, and nothing else changes.
 */
#include "qor/common/alpha_hit.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"

namespace QOR::Common {

void AlphaHit::Awake() {
    auto* image = GetComponent<Engine::UI::Image>();
    if (!image) {
        Engine::Log::Warning("AlphaHit: " + gameObject()->Name() + " has no image");
        return;
    }
    image->SetAlphaHitTestMinimumThreshold(kThreshold);
}

}  // namespace QOR::Common
