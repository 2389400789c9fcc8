#include "app/scenes.h"

#include "app/sample_scene.h"
#include "engine/core/scene_manager.h"

namespace ShapePuzzle {

void RegisterScenes() {
    Engine::SceneManager::Register(kSampleSceneName, [] { BuildSampleScene(); });
    // Game scenes go here.
}

const char* FirstSceneName() {
    return kSampleSceneName;
}

}  // namespace ShapePuzzle
