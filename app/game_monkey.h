#pragma once
// The game's monkey (see app/monkey.h): its checks and its run.
//   "error log"      an error line that is not one of the outside failures below;
//   "stored records" "STORAGE PICTURE" and "STORAGE SETTING" parse, and hold only what play can
//                    put there (known picture names, each once; a chosen frame that exists);
//   "drag lock"      GameManager's drag lock false while no pointer is down;
//   "way out"        once anything could be tapped, something can still be tapped;
//   "a screen shown" once the navigator exists, it shows a screen (or the play screen is up).
// Its aimed drags take each puzzle piece a press can reach to (near) its place on the board.
// Outside failures are what the network, the ad network, the analytics and messaging services
// and downloads may do on any run: their error lines are expected and not faults.
// Thread safety: main thread only (the log sink may be called from any thread).

#include <filesystem>
#include <functional>
#include <string_view>

#include "app/monkey.h"

#include "engine/core/log_capture.h"

namespace Engine {
class LogCapture;
class ServiceStack;
class UiHarness;
}  // namespace Engine

namespace ShapePuzzle {

/// Whether an error line reports a failure outside the game (a service, the network).
bool IsOutsideFailure(std::string_view line);
/// The checks and aimed drags of the game. The error check starts with the error lines `earlier`
/// captured (may be null) and listens to the log from now on.
MonkeyProbes GameMonkeyProbes(const Engine::LogCapture* earlier);
/// Starts the game in a fresh harness (loads the first scene and runs its first frame).
/// Starts the game in a fresh harness; what it makes for that harness alone goes on `services`,
/// which are stopped before the harness goes (at a restart and at the end).
using GameStart = std::function<void(Engine::UiHarness& harness, Engine::ServiceStack& services)>;
/// Runs the monkey on the game in harnesses of width x height, each started by `start`, with
/// the game's probes, and prints its report (stdout when it passes, stderr with the data folder
/// otherwise); the exit status, 0 or 1.
int RunGameMonkey(const MonkeyOptions& options, int width, int height, const GameStart& start);
/// A new empty folder for a monkey run's data, named after the process.
std::filesystem::path FreshMonkeyDataFolder();

}  // namespace ShapePuzzle
