/*
 * Turns pointer events into a pressed flag, a tint and click calls. Methods that change state
 * write it first and then run ApplyLook, which works out the tint afresh from m_interactable,
 * m_pressed and the canvas groups. Being disabled wins over being pressed there.
 */
#include "engine/ui/button.h"

#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace Engine::UI {

void Button::SetInteractable(bool interactable) {
    m_interactable = interactable;
    if (!interactable) m_pressed = false;
    ApplyLook();
}

bool Button::IsInteractable() const {
    return m_interactable && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Button::targetGraphic() const {
    // An unset or destroyed target falls through to the Graphic on the button's own object.
    if (Graphic* target = m_target.Get()) return target;
    return GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    m_target = ObjectRef<Graphic>(graphic);
    ApplyLook();
}

void Button::ApplyLook() {
    Graphic* target = targetGraphic();
    if (!target) return;
    if (!IsInteractable()) {
        target->SetTint(kDisabledTint);
    } else {
        target->SetTint(m_pressed ? kPressedTint : Color::White());
    }
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    m_pressed = true;
    ApplyLook();
}

void Button::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a press begun before a group blocked interaction
    // does not stay set.
    m_pressed = false;
    ApplyLook();
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    m_onClick.Invoke();
}

void Button::OnEnable() {
    ApplyLook();
}

void Button::LateUpdate() {
    // A canvas group above may have changed its interactable flag since.
    ApplyLook();
}

void Button::OnDisable() {
    m_pressed = false;
    // White is set directly because ApplyLook would leave a non-interactable button's graphic at
    // kDisabledTint.
    if (Graphic* target = targetGraphic()) target->SetTint(Color::White());
}

void Button::OnCloned(const CloneMap& map) {
    map.Remap(m_target);
    m_onClick.Remap(map);
}

}  // namespace Engine::UI
