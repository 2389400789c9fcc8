#pragma once
// What the browser backend reads from and asks of the page around the canvas. Each call is a
// small piece of JavaScript run on the page's main thread.
// Thread safety: main thread only.

#include <array>
#include <string>

namespace Engine::WebPage {

/// Starts listening for the browser's back gesture or key (a history entry of our own) and for
/// the page being hidden or shown (Application::SetPaused).
void Listen();
/// The number of back gestures or keys since the last call.
int TakeBackPresses();
/// The CSS safe-area insets in device pixels: left, top, right, bottom.
std::array<int, 4> SafeAreaInsets();
/// The value of a query parameter of the page's address ("" when absent).
std::string QueryParameter(const std::string& name);

}  // namespace Engine::WebPage
