#pragma once
// Test helper: the real game scene (its managers and its whole UI) in the headless UI harness on
// a fresh install of the build's content, with taps on objects by path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/io/player_prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"
#include "game/manager/game_manager.h"
#include "game/manager/game_scenes.h"
#include "game/manager/gui_manager.h"
#include "game/scene/game_scene.h"
#include "tests/game/manager/game_test_env.h"

namespace GameUiTesting {

// Paths of the screens and their parts.
inline constexpr const char* kHome = "Canvas/homePanel";
inline constexpr const char* kPlay = "Canvas/homePanel/safeArea/playBtn";
inline constexpr const char* kMode = "Canvas/mode";
inline constexpr const char* kBasic = "Canvas/mode/safeArea/leftMode";
inline constexpr const char* kSpecial = "Canvas/mode/safeArea/rightMode";
inline constexpr const char* kInBasicMode = "Canvas/inBasicMode";
inline constexpr const char* kHiddenShape = "Canvas/inBasicMode/safeArea/leftMode";
inline constexpr const char* kShapeByShape = "Canvas/inBasicMode/safeArea/rightMode";
inline constexpr const char* kTopicMenu = "Canvas/topicMenu";
inline constexpr const char* kTopics = "Canvas/topicMenu/safeArea/topics/content";
inline constexpr const char* kPictureList = "Canvas/inModeContent";
inline constexpr const char* kEntries =
    "Canvas/inModeContent/safeArea/room/scrollView/viewport/content";

/// The header part `part` ("backBtn", "title", ...) of a screen.
inline std::string Header(const std::string& screen, const std::string& part) {
    return screen + "/safeArea/backgroundUI/" + part;
}

class GameUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SpriteRegistry::AddSearchFolder(GameTesting::ContentFolder() / "sprites");
    }
    void TearDown() override { Engine::SpriteRegistry::Clear(); }

    /// Stores a record before the game starts (as a previous run would have).
    static void Store(const char* key, const std::string& text) {
        Engine::PlayerPrefs::SetString(key, text);
        ASSERT_TRUE(Engine::PlayerPrefs::Save());
    }
    /// Loads the game scene and runs its first frames.
    void StartGame() {
        GameScenes::Register({[] { GameScene::BuildUi(); }});
        Engine::SceneManager::LoadScene(GameScenes::kGameScene);
        harness.StepFrames(2);
        ASSERT_NE(GUIManager::instance(), nullptr);
    }
    /// Taps an object by path and lets the screens settle; fails the test when it is missing.
    void Tap(const std::string& path) {
        ASSERT_NE(harness.Find(path), nullptr) << path;
        ASSERT_TRUE(harness.Find(path)->ActiveInHierarchy()) << path << " is hidden";
        harness.Tap(path);
        harness.StepFrames(2);
    }
    /// The back key, then frames to settle.
    void BackKey() {
        harness.Back();
        harness.StepFrames(2);
    }
    Engine::GameObject* Find(const std::string& path) const { return harness.Find(path); }
    bool Shown(const std::string& path) const {
        const Engine::GameObject* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        const Engine::GameObject* object = Find(path);
        const auto* text = object ? object->GetComponent<Engine::UI::Text>() : nullptr;
        return text ? text->text() : "<no text at " + path + ">";
    }
    /// The names of the navigator's history, oldest first.
    static std::vector<std::string> History() {
        std::vector<std::string> names;
        for (Engine::GameObject* screen : GUIManager::instance()->History()) {
            names.push_back(screen->Name());
        }
        return names;
    }
    static std::string NameOf(const Engine::GameObject* object) {
        return object ? object->Name() : "<none>";
    }
    /// The sprite name of the shared background.
    static std::string SharedBackground() {
        const auto& sprite = GUIManager::instance()->BackgroundImg()->sprite();
        return sprite ? sprite->name() : "<none>";
    }
    static int Mode() { return GameManager::Ins()->Mode(); }

    GameTesting::GameTestEnv env;
    Engine::UiHarness harness;
};

}  // namespace GameUiTesting

namespace GameUiTesting {

/// The analytics events sent so far whose names start with one of the menu prefixes.
inline std::vector<std::string> MenuEvents() {
    std::vector<std::string> names;
    for (const auto& event : QorTesting::ServiceTestEnv::Analytics().Events()) {
        for (const char* prefix : {"Choose_Level_", "Choose_Mode_", "Choose_Topic_"}) {
            if (event.name.rfind(prefix, 0) == 0) names.push_back(event.name);
        }
    }
    return names;
}

}  // namespace GameUiTesting
