#pragma once
// QOR::Common::ButtonBase: a pressable area with its own click listeners that grows to 1.05
// times its rest scale while held; `isClickScale` false switches the growth off (the rest scale
// is then neither taken nor restored).
// Thread safety: main thread only.

#include "engine/core/component.h"
#include "qor/hud/button/pressable_button.h"

namespace QOR::Common {

class ButtonBase : public Engine::Cloneable<ButtonBase, PressableButton> {
public:
    /// When false there is no scale animation.
    bool isClickScale = true;

protected:
    bool ScalesOnPress() const override { return isClickScale; }
};

}  // namespace QOR::Common
