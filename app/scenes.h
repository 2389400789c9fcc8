#pragma once
// Where the app registers its scenes with the SceneManager: the game's start-up and game scenes
// (the start-up scene comes first) and the engine's sample scene ("Sample", for --scene).
// Thread safety: main thread only.

namespace ShapePuzzle {

/// Registers every scene the app can load.
void RegisterScenes();
/// The scene the app starts with.
const char* FirstSceneName();

}  // namespace ShapePuzzle
