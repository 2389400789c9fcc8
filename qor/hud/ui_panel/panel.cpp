/*
 * Switches a panel's object on and off; the flag stored by the latest Show decides whether Hide
 * destroys the object instead.
 */
#include "qor/hud/ui_panel/panel.h"

#include "engine/core/game_object.h"

namespace QOR::Common {

void Panel::Show(std::any /*data*/, bool duplicated_) {
    duplicated = duplicated_;
    gameObject()->SetActive(true);
}

void Panel::Hide(std::any /*data*/) {
    if (duplicated) {
        Engine::Destroy(gameObject());
        return;
    }
    gameObject()->SetActive(false);
}

void Panel::Back() {
    if (PhysicBackEnable()) Hide({});
}

}  // namespace QOR::Common
