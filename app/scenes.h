#pragma once
// Where the app registers its scenes with the SceneManager. The game's scenes are added here
// when they exist; until then the engine sample scene is the first scene.
// Thread safety: main thread only.

namespace ShapePuzzle {

/// Registers every scene the app can load.
void RegisterScenes();
/// The scene the app starts with.
const char* FirstSceneName();

}  // namespace ShapePuzzle
