// The page side of the browser backend.
//
// Implemented features:
//  [x] Back: a history entry of the game's own is pushed at start; the browser's back gesture
//      or key pops it (popstate), which counts one back press and pushes the entry again, so
//      the player never leaves the game by going back.
//  [x] The page hidden (another tab, the home screen) pauses the application and shown again
//      resumes it, as a phone's game is paused in the background (the game saves on pause).
//  [x] Safe-area insets from CSS env(safe-area-inset-*), read through a hidden probe element,
//      scaled to device pixels.
// Limitations:
//  [ ] Insets are read when the canvas size changes, not on every frame.

#include "engine/backend/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(void, sp_page_listen, (), {
    if (Module.spBack) return;
    Module.spBack = { presses: 0 };
    history.pushState({ shapePuzzle: true }, "");
    window.addEventListener("popstate", function() {
        Module.spBack.presses++;
        history.pushState({ shapePuzzle: true }, "");
    });
    document.addEventListener("visibilitychange", function() {
        _sp_web_page_hidden(document.visibilityState === "hidden" ? 1 : 0);
    });
});

EM_JS(int, sp_page_take_back_presses, (), {
    if (!Module.spBack) return 0;
    var n = Module.spBack.presses;
    Module.spBack.presses = 0;
    return n;
});

EM_JS(void, sp_page_safe_area_insets, (int* out), {
    var probe = document.getElementById("sp-safe-area-probe");
    if (!probe) {
        probe = document.createElement("div");
        probe.id = "sp-safe-area-probe";
        probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top) env(safe-area-inset-right) " +
            "env(safe-area-inset-bottom) env(safe-area-inset-left)";
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var ratio = window.devicePixelRatio || 1;
    var sides = [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom];
    for (var i = 0; i < 4; i++) HEAP32[(out >> 2) + i] = Math.round((parseFloat(sides[i]) || 0) * ratio);
});

EM_JS(char*, sp_page_query_parameter, (const char* name), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    var bytes = lengthBytesUTF8(value) + 1;
    var text = _malloc(bytes);
    stringToUTF8(value, text, bytes);
    return text;
});
// clang-format on

namespace Engine::WebPage {

void Listen() {
    sp_page_listen();
}

int TakeBackPresses() {
    return sp_page_take_back_presses();
}

std::array<int, 4> SafeAreaInsets() {
    std::array<int, 4> insets{};
    sp_page_safe_area_insets(insets.data());
    return insets;
}

std::string QueryParameter(const std::string& name) {
    char* text = sp_page_query_parameter(name.c_str());
    std::string value = text ? text : "";
    std::free(text);
    return value;
}

}  // namespace Engine::WebPage
