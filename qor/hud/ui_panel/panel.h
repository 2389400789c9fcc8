#pragma once
// QOR::Common::Panel: the base component of panels opened through a panel stack (UIPanels).
// Show activates the panel's object; Hide deactivates it, or destroys it when the panel is a copy
// made for a duplicated show; Back hides it when the physical back button may close it.
// Concrete panels derive `Engine::Cloneable<MyPanel, QOR::Common::Panel>` so their templates can
// be cloned. Show and Hide take free-form data (std::any), empty when there is none.
// Thread safety: main thread only.

#include <any>

#include "engine/core/component.h"

namespace QOR::Common {

class Panel : public Engine::Behaviour {
public:
    /// Whether a tap outside closes the panel (kept for scene data; nothing reads it).
    bool tapToHide = true;
    /// Whether the physical back button may close the panel.
    bool physicBackEnable = true;

    /// Remembers whether this panel is a duplicated copy, then shows its object.
    virtual void Show(std::any data, bool duplicated);
    /// Destroys a duplicated copy, otherwise hides the object.
    virtual void Hide(std::any data);
    /// Hides the panel (no data) when the physical back button may close it.
    virtual void Back();
    /// Whether the physical back button may close the panel.
    virtual bool PhysicBackEnable() const { return physicBackEnable; }
    /// Whether the panel is a copy made for a duplicated show.
    bool Duplicated() const { return duplicated; }

protected:
    bool duplicated = false;
};

}  // namespace QOR::Common
