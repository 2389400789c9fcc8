#pragma once
// Button: click listeners and a pressed look. A click (press and release over the button) calls
// the listeners in the order they were added, when the button is interactable and every canvas
// group above it allows interaction. The look tints the target graphic (the Image on the same
// object unless set): normal white, pressed 78% grey, disabled half transparent.
// ButtonClickedEvent (a ListenerList): listeners are added with an id, removed by id or all at
// once; removing or adding during a click takes effect from the next click. A cloned button keeps
// only the persistent listeners (wired by a scene builder), remapped into the copy.
// Thread safety: main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/listener_list.h"
#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"

namespace Engine::UI {

class Graphic;

/// The click listeners: persistent ones follow their target into a clone, run-time ones stay.
using ButtonClickedEvent = ListenerList<>;

class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    Button() = default;
    Button(const Button&) = default;

    /// The click listeners.
    ButtonClickedEvent& onClick() { return m_onClick; }
    /// Whether the button reacts.
    bool interactable() const { return m_interactable; }
    /// Sets whether the button reacts (updates the look).
    void SetInteractable(bool interactable);
    /// Whether the button reacts, counting the canvas groups above it.
    bool IsInteractable() const;
    /// The graphic that shows the look (the object's own Graphic unless set).
    Graphic* targetGraphic() const;
    /// Sets the graphic that shows the look.
    void SetTargetGraphic(Graphic* graphic);
    /// Whether the button is held down now.
    bool isPressed() const { return m_pressed; }
    /// Tint of the pressed look.
    static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
    /// Tint of a button that does not react.
    static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }
    void OnCloned(const CloneMap& map) override;

private:
    void ApplyLook();

    ButtonClickedEvent m_onClick;
    bool m_interactable = true;
    bool m_pressed = false;
    ObjectRef<Graphic> m_target;
};

}  // namespace Engine::UI

// The same widgets by their older Engine-level names.
namespace Engine {
using UI::Button;
using UI::ButtonClickedEvent;
}  // namespace Engine
