/*
 * Pointer down starts a routine that rewrites the scale frame by frame, and pointer up stops it
 * and writes baseScale back. Both compute from baseScale, so Start has to store the rest scale
 * before the first press.
 */
#include "qor/hud/button/pressable_button.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace QOR::Common {

void PressableButton::OnPointerDown(Engine::PointerEventData& /*data*/) {
    if (!interactable) return;
    StartRoutine("StartClick", StartClick());
}

void PressableButton::OnPointerUp(Engine::PointerEventData& /*data*/) {
    StopRoutine("StartClick");
    if (interactable && ScalesOnPress()) transform()->SetLocalScale(baseScale);
}

void PressableButton::OnPointerClick(Engine::PointerEventData& /*data*/) {
    if (!interactable || (invokeOnce && invoked)) return;
    onClick.Invoke();
    invoked = true;
}

void PressableButton::Start() {
    if (ScalesOnPress()) baseScale = transform()->localScale();
}

void PressableButton::OnEnable() {
    invoked = false;
}

Engine::Routine PressableButton::StartClick() {
    float t = 0;
    do {
        t += static_cast<float>(Engine::Time::deltaTime());
        if (ScalesOnPress()) {
            // With ZoomOutTime 0.1 and activeScale 1.05, t = 0.05 gives progress 0.5 and 1.025
            // times baseScale. The clamp keeps a long frame from overshooting.
            const float progress = std::clamp(t / ZoomOutTime, 0.0f, 1.0f);
            transform()->SetLocalScale(baseScale +
                                       (baseScale * activeScale - baseScale) * progress);
        }
        co_await Engine::NextFrame{};
    } while (t < ZoomOutTime);
}

}  // namespace QOR::Common
