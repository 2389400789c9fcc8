#include "engine/ui/button.h"

#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace Engine::UI {

ButtonClickedEvent::Id ButtonClickedEvent::AddListener(std::function<void()> listener) {
    if (!listener) return 0;
    m_listeners.emplace_back(++m_next, std::move(listener));
    return m_next;
}

void ButtonClickedEvent::RemoveListener(Id id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void ButtonClickedEvent::RemoveAllListeners() {
    m_listeners.clear();
}

void ButtonClickedEvent::Invoke() {
    // A copy: listeners may add or remove listeners (or destroy the button) while running.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        try {
            listener();
        } catch (const std::exception& e) {
            Log::Error(std::string("Button listener threw: ") + e.what());
        }
    }
}

void Button::SetInteractable(bool interactable) {
    m_interactable = interactable;
    if (!interactable) m_pressed = false;
    ApplyLook();
}

bool Button::IsInteractable() const {
    return m_interactable && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Button::targetGraphic() const {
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
    if (Graphic* target = targetGraphic()) target->SetTint(Color::White());
}

void Button::OnCloned(const CloneMap& map) {
    map.Remap(m_target);
}

}  // namespace Engine::UI
