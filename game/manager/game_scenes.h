#pragma once
// The game's two scenes, registered by name with the engine's SceneManager:
//   "Init" (kStartScene): the start-up component FirstSceneInit, which loads "Game" when done;
//   "Game" (kGameScene):  GameManager, DataManager (content lists from the catalogue),
//                         SoundManager (one child audio source per clip of the catalogue's sound
//                         purposes) and FirebaseManager, then any extra builders in order
//                         (screens and panels).
// The catalogue and the settings assets are read from Engine::Resources' folder; the game scene
// first registers the catalogue's sprites and picture templates by name. Its texts are in the
// language chosen before it is built (see Texts); SwitchLanguage stores another and builds the
// game scene again in it.
// Thread safety: main thread only.
#include <functional>
#include <string>
#include <vector>

class GameScenes {
public:
    /// Name of the start-up scene.
    static constexpr const char* kStartScene = "Init";
    /// Name of the game scene.
    static constexpr const char* kGameScene = "Game";

    using Builder = std::function<void()>;

    /// Registers both scenes; extra builders run after the game scene's managers are created.
    static void Register(std::vector<Builder> gameSceneExtras = {});
    /// Creates the start-up scene's objects (what the "Init" builder does).
    static void BuildStartScene();
    /// Creates the game scene's managers (what the "Game" builder does before the extras).
    static void BuildGameManagers();
    /// Stores the language a grown-up chose (empty: the system's) and loads the game scene again,
    /// so every screen is built in it; an unsupported language is ignored (logged).
    static void SwitchLanguage(const std::string& language);
};
