#pragma once
// The command line of shape-puzzle.
// Thread safety: main thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/core/math.h"

namespace ShapePuzzle {

struct AppOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fullscreen = false;
    bool mute = false;
    bool offline = false;
    // Time every frame and log a summary at the end (the script command frame-times needs it).
    bool frameTimes = false;
    // Counts the network as reachable whatever the interfaces say (runs against local servers).
    bool online = false;
    // Prints every log line on the terminal, not only warnings and errors.
    bool verbose = false;
    // Who draws a window's frames (the engine's software renderer or SDL's).
    Engine::WindowRenderer renderer = Engine::WindowRenderer::Auto;
    int width = 1920;
    int height = 1080;
    std::optional<std::uint32_t> seed;
    std::optional<std::filesystem::path> script;
    // Random events to run instead of a script (headless only).
    std::optional<std::uint32_t> monkey;
    std::optional<std::filesystem::path> dataDir;
    // The scene to start in instead of the game's start-up scene.
    std::optional<std::string> scene;
    // Safe-area insets in pixels: left, top, right, bottom.
    std::optional<std::array<int, 4>> safeArea;
};

/// Parses the arguments (without the program name); on a mistake returns empty with *error set.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error);
/// The text --help prints.
std::string AppUsage();
/// The safe area (origin bottom-left) that insets give on a screen of this size; the insets are
/// clamped so the area never turns negative.
Engine::Rect SafeAreaFromInsets(const std::array<int, 4>& insets, int width, int height);

}  // namespace ShapePuzzle
