#pragma once
// Opens http and https URLs in the desktop's browser: the URL goes to "xdg-open" as a single
// argument of a spawned process, never through a shell. Other schemes (file:, javascript:,
// ...) and URLs with spaces or control characters are refused. In recording mode (headless
// runs, tests, and by default when there is no display) URLs are recorded instead of opened.
// Code above the engine opens addresses through ParentalGate, which calls Open once a grown-up
// passed, never Open directly: a child's game leaves itself only that way.
// Thread safety: Open on the main thread (the spawned opener is reaped by a background task);
// the rest from any thread.

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class UrlOpener {
public:
    /// Opens (or records) the URL; false when refused or when the opener cannot start.
    static bool Open(std::string_view url);
    /// Whether the URL is one Open accepts.
    static bool IsOpenable(std::string_view url);
    /// Records instead of opening (true) or opens for real (false).
    static void SetRecording(bool recording);
    /// Whether URLs are recorded instead of opened.
    static bool IsRecording();
    /// The URLs recorded so far, oldest first.
    static std::vector<std::string> Recorded();
    /// Forgets the recorded URLs.
    static void ClearRecorded();
};

}  // namespace Engine
