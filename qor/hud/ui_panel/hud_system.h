#pragma once
// QOR::Common::HUDSystem: the library's one panel stack. Unlike other stacks it does nothing of
// its own on creation or on its first frame, so the instance is whatever Instance() stored.
// Thread safety: main thread only.

#include "qor/hud/ui_panel/ui_panels.h"

namespace QOR::Common {

class HUDSystem : public UIPanels<HUDSystem> {
public:
    /// The lock flag (kept for callers; nothing in the library reads it).
    static bool IsLock() { return isLock; }
    /// Sets the lock flag.
    static void SetIsLock(bool value) { isLock = value; }

    /// Does nothing: the stack's own creation step does not run for the HUD.
    void Awake() override {}
    /// Does nothing.
    void Start() override {}

private:
    static inline bool isLock = false;
};

}  // namespace QOR::Common
