/*
 * Holds one set of display values that setters write and getters read back; nothing here calls a
 * window or system, so a change takes effect only when someone reads it.
 */
#include "engine/core/screen.h"

namespace Engine {
namespace {
struct ScreenState {
    int sleepTimeout = Screen::SystemSetting;
    int width = 1920;
    int height = 1080;
    Rect safeArea{0, 0, 1920, 1080};
    bool customSafeArea = false;
    bool holdFullScreen = false;
};

// One per process: the one screen the game draws on.
ScreenState& screenState() {
    static ScreenState s;
    return s;
}
}  // namespace

void Screen::SetSleepTimeout(int timeout) {
    screenState().sleepTimeout = timeout;
}
int Screen::SleepTimeout() {
    return screenState().sleepTimeout;
}
int Screen::width() {
    return screenState().width;
}
int Screen::height() {
    return screenState().height;
}

void Screen::SetSize(int width, int height) {
    ScreenState& s = screenState();
    // Sizes stay at least 1: SetSize(0, 720) stores 1 by 720, and a safe area that follows becomes
    // (0, 0, 1, 720).
    s.width = width > 0 ? width : 1;
    s.height = height > 0 ? height : 1;
    if (!s.customSafeArea) {
        s.safeArea = Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
    }
}

Rect Screen::safeArea() {
    return screenState().safeArea;
}

void Screen::SetSafeArea(Rect area) {
    screenState().safeArea = area;
    // From here on SetSize leaves the area alone, so after a resize the caller has to send a new
    // one.
    screenState().customSafeArea = true;
}

void Screen::SetHoldFullScreen(bool hold) {
    screenState().holdFullScreen = hold;
}

bool Screen::HoldFullScreen() {
    return screenState().holdFullScreen;
}

}  // namespace Engine
