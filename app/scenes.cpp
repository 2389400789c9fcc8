/*
 * Passes scene builders on as callbacks instead of calling them, and takes the first scene's name
 * from the constant GameScenes defines.
 */
#include "app/scenes.h"

#include "app/sample_scene.h"
#include "engine/core/scene_manager.h"
#include "game/manager/game_scenes.h"
#include "game/scene/game_scene.h"

namespace ShapePuzzle {

void RegisterScenes() {
    Engine::SceneManager::Register(kSampleSceneName, [] { BuildSampleScene(); });
    GameScenes::Register({[] { GameScene::BuildUi(); }});
}

const char* FirstSceneName() {
    return GameScenes::kStartScene;
}

}  // namespace ShapePuzzle
