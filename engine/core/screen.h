#pragma once
// Screen facts the game reads and the backend keeps up to date: size in pixels, safe area and
// the sleep timeout (Screen::NeverSleep keeps the display awake while the game runs), and
// whether the game holds its window full screen (a window backend enters full screen while it is
// held and does not leave it; backends without windows ignore it).
// Thread safety: main thread only.

#include "engine/core/math.h"

namespace Engine {

class Screen {
public:
    /// Sleep timeout value: never let the screen sleep.
    static constexpr int NeverSleep = -1;
    /// Sleep timeout value: use the system's setting.
    static constexpr int SystemSetting = -2;

    /// Sets the sleep timeout (NeverSleep, SystemSetting or seconds).
    static void SetSleepTimeout(int timeout);
    /// The sleep timeout (SystemSetting by default).
    static int SleepTimeout();

    /// Screen width in pixels.
    static int width();
    /// Screen height in pixels.
    static int height();
    /// Backend: sets the screen size; the safe area follows unless set apart.
    static void SetSize(int width, int height);
    /// The area not covered by notches or system bars, in pixels.
    static Rect safeArea();
    /// Backend: sets the safe area.
    static void SetSafeArea(Rect area);
    /// Holds the window full screen (true) or lets it go back to what the user chooses (false).
    static void SetHoldFullScreen(bool hold);
    /// Whether the game holds the window full screen.
    static bool HoldFullScreen();
};

}  // namespace Engine
