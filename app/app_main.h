#pragma once
// The shape-puzzle program: starts the backend (window or headless), the engine, the first scene
// and, when asked, a script; returns the process exit status (0 done, 1 start-up failure, 2 bad
// arguments or a failing script).
// Thread safety: main thread only.

#include <string>
#include <vector>

namespace ShapePuzzle {

/// Version text printed by --version.
inline constexpr const char* kVersion = "shape-puzzle 0.1.0";

/// Runs the program with its arguments (without the program name).
int RunApp(const std::vector<std::string>& args);

}  // namespace ShapePuzzle
