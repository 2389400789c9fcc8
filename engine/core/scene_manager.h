#pragma once
// Scenes by name: a registry of builder functions. LoadScene asks for a load; the engine loop
// carries it out at the start of the next frame (after the frame's time step, before input):
// every scene root not marked DontDestroyOnLoad is destroyed (OnDisable, OnDestroy), then the
// builder creates the new scene's objects, whose Start and first Update run in that same frame.
// The last request of a frame wins. An unknown name logs an error and changes nothing.
// Thread safety: main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

class SceneManager {
public:
    using Builder = std::function<void()>;

    /// Registers (or replaces) the builder of a scene.
    static void Register(std::string name, Builder builder);
    /// Whether a scene of this name is registered.
    static bool IsRegistered(std::string_view name);
    /// Asks for the scene to be loaded at the start of the next frame.
    static void LoadScene(std::string_view name);
    /// Name of the scene loaded last ("" before any load).
    static const std::string& ActiveSceneName();
    /// The scene's root objects in sibling order.
    static std::vector<GameObject*> GetRootGameObjects();

    /// Engine loop: carries out a pending load; true if a scene was loaded.
    static bool ApplyPendingLoad();
    /// Engine loop: forgets the active scene and any pending load (registrations stay).
    static void ResetState();
};

}  // namespace Engine
