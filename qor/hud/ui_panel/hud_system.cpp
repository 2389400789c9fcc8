#include "qor/hud/ui_panel/hud_system.h"

// HUDSystem is header-only apart from this translation unit, which keeps the library's one
// instantiation of UIPanels<HUDSystem> in one place.
namespace QOR::Common {
template class UIPanels<HUDSystem>;
}  // namespace QOR::Common
