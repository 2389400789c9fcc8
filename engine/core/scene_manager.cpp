/*
 * Turns a scene name into a rebuilt set of root objects in two steps: a request only records the
 * name, and a later apply step clears the old roots and runs the registered builder. Both work on
 * one shared state, where a newer request overwrites an older one.
 */
#include "engine/core/scene_manager.h"

#include <exception>
#include <map>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Engine {
namespace {
struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::string active;
    // Optional, so a request for a scene named "" still differs from no request.
    std::optional<std::string> pending;
};

// One per process; each Runtime resets it when it starts (registered scenes stay).
SceneState& sceneState() {
    static SceneState s;
    return s;
}
}  // namespace

void SceneManager::Register(std::string name, Builder builder) {
    sceneState().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
    return sceneState().builders.find(name) != sceneState().builders.end();
}

void SceneManager::LoadScene(std::string_view name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been registered");
        return;
    }
    sceneState().pending = std::string(name);
}

// The reference is to the shared string, so its text changes with the next load; copy it to keep a
// name.
const std::string& SceneManager::ActiveSceneName() {
    return sceneState().active;
}

std::vector<GameObject*> SceneManager::GetRootGameObjects() {
    std::vector<GameObject*> roots;
    for (const auto& root : World::Get().Roots()) roots.push_back(root.get());
    return roots;
}

bool SceneManager::ApplyPendingLoad() {
    SceneState& s = sceneState();
    if (!s.pending) return false;
    const std::string name = std::move(*s.pending);
    // Cleared before any object is destroyed or built, so a LoadScene call made during either
    // stays pending for the next call.
    s.pending.reset();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) return false;
    const Builder builder = it->second;  // a copy: the builder may register scenes itself
    World::Get().DestroyRoots(true);
    // Set before the builder runs, so the builder already reads the new name.
    s.active = name;
    try {
        if (builder) builder();
    } catch (const std::exception& e) {
        Log::Error("Building scene '" + name + "' threw: " + e.what());
    }
    return true;
}

void SceneManager::ResetState() {
    sceneState().active.clear();
    sceneState().pending.reset();
}

}  // namespace Engine
