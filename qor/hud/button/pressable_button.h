#pragma once
// QOR::Common::PressableButton: what ButtonBase and RippleButton share: a pressable area with its
// own click listeners that grows linearly to `activeScale` times its rest scale over 0.1 s of
// game time while held (the routine "StartClick"), snaps back on release, and can be limited to
// fire once per showing. The click follows the pointer system's rule (press and release on the
// same object) and does not depend on the animation.
// Thread safety: main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/event_handlers.h"

namespace QOR::Common {

class PressableButton : public Engine::Behaviour,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler,
                        public Engine::IPointerClickHandler {
public:
    /// Length of the grow animation, seconds.
    static constexpr float ZoomOutTime = 0.1f;
    /// Length of the grow animation, seconds.
    static constexpr float ZoomInTime = 0.1f;

    /// Fire onClick at most once until ResetInvokeState or the next enable.
    bool invokeOnce = false;
    /// Scale factor reached while held.
    float activeScale = 1.05f;
    /// When false the component ignores the pointer.
    bool interactable = true;
    /// Kept with the component's data; the component plays no sound.
    bool playSoundClick = true;
    /// What a click runs.
    Engine::UI::ButtonClickedEvent onClick;
    /// Set after a click has fired.
    bool invoked = false;
    /// The rest scale.
    Engine::Vector3 baseScale = Engine::Vector3::One();

    /// Lets an invokeOnce button fire again.
    void ResetInvokeState() { invoked = false; }

    /// Starts the grow routine when interactable.
    void OnPointerDown(Engine::PointerEventData& data) override;
    /// Stops the grow routine and restores the rest scale (see RestoresOnUp).
    void OnPointerUp(Engine::PointerEventData& data) override;
    /// Runs onClick unless not interactable or already fired once with invokeOnce.
    void OnPointerClick(Engine::PointerEventData& data) override;
    /// Takes the rest scale (see TakesRestScale).
    void Start() override;
    /// Clears `invoked`, so an invokeOnce button fires again after a hide and show.
    void OnEnable() override;
    /// Points the click listeners bound to objects of the cloned tree at their copies.
    void OnCloned(const Engine::CloneMap& map) override { onClick.Remap(map); }

protected:
    /// Whether the scale animation runs.
    virtual bool ScalesOnPress() const = 0;

private:
    Engine::Routine StartClick();
};

}  // namespace QOR::Common
