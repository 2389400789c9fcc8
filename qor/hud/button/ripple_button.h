#pragma once
// QOR::Common::RippleButton: like ButtonBase with a larger growth (1.2 times the rest scale)
// that always runs.
// Thread safety: main thread only.

#include "engine/core/component.h"
#include "qor/hud/button/pressable_button.h"

namespace QOR::Common {

class RippleButton : public Engine::Cloneable<RippleButton, PressableButton> {
public:
    RippleButton() { activeScale = 1.2f; }

protected:
    bool ScalesOnPress() const override { return true; }
};

}  // namespace QOR::Common
