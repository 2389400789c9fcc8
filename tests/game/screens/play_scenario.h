#pragma once
// A play session in the real game scene, shared by the play screen's tests and benchmarks:
// start the game scene, open a picture through the home, mode, topic and picture screens, and
// find where a piece can be grabbed. Everything goes through the UI harness (input queue, event
// system, virtual clock).
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_harness.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_scenes.h"
#include "game/manager/gui_manager.h"
#include "game/scene/game_scene.h"
#include "game/screens/in_game_content1.h"
#include "game/screens/screen_space.h"

namespace PlayTesting {

using Engine::Vector2;

/// Where a picture is found in the menus.
struct PictureAt {
    int mode;            // Const::MODE_SBS, MODE_HS or MODE_SPECIAL
    int topic;           // topic button index
    int picture;         // picture list entry index
    const char* sprite;  // the picture's sprite name
};

inline constexpr PictureAt kOwl{Const::MODE_SBS, 0, 0, "owl"};
inline constexpr PictureAt kChicken{Const::MODE_SBS, 0, 1, "chicken"};
inline constexpr PictureAt kMoon{Const::MODE_SBS, 1, 0, "moon"};
inline constexpr PictureAt kTrain{Const::MODE_SBS, 2, 2, "train"};
inline constexpr PictureAt kHouse{Const::MODE_HS, 0, 0, "house"};
inline constexpr PictureAt kPark{Const::MODE_SPECIAL, 0, 0, "park"};

/// Path of picture list entry `index`.
inline std::string ListEntry(int index) {
    return "Canvas/inModeContent/safeArea/room/scrollView/viewport/content/item" +
           std::to_string(index);
}

/// Loads the game scene and steps until its navigator and data manager run; false if not.
inline bool StartGameScene(Engine::UiHarness& harness) {
    GameScenes::Register({[] { GameScene::BuildUi(); }});
    Engine::SceneManager::LoadScene(GameScenes::kGameScene);
    const bool up =
        harness.RunUntil([] { return GUIManager::instance() && DataManager::instance(); }, 5);
    harness.StepSeconds(0.5);
    return up;
}

/// Taps the object at `path` and lets the screen settle; false when there is no such object.
inline bool TapAndSettle(Engine::UiHarness& harness, const std::string& path) {
    if (!harness.Tap(path)) return false;
    harness.StepSeconds(0.3);
    return true;
}

/// Opens a picture through the menus; the play screen, or null (`failed` names the step).
inline InGameContent1* OpenPicture(Engine::UiHarness& harness, const PictureAt& at,
                                   std::string* failed = nullptr) {
    std::vector<std::string> path = {"Canvas/homePanel/safeArea/playBtn"};
    if (at.mode == Const::MODE_SPECIAL) {
        path.push_back("Canvas/mode/safeArea/rightMode");
    } else {
        path.push_back("Canvas/mode/safeArea/leftMode");
        path.push_back(at.mode == Const::MODE_HS ? "Canvas/inBasicMode/safeArea/leftMode"
                                                 : "Canvas/inBasicMode/safeArea/rightMode");
    }
    path.push_back("Canvas/topicMenu/safeArea/topics/content/topic" + std::to_string(at.topic));
    path.push_back(ListEntry(at.picture));
    for (const std::string& step : path) {
        if (TapAndSettle(harness, step)) continue;
        if (failed) *failed = step;
        return nullptr;
    }
    harness.StepFrames(2);
    return InGameContent1::instance();
}

/// The screen point of a world position, through the board's camera.
inline Vector2 ScreenOf(const Engine::Transform* transform) {
    return PlayScreenSpace::WorldToScreen(transform->gameObject(), transform->position());
}

/// A point on the piece that takes the pointer (its sprite is opaque there), nearest its
/// centre.
inline Vector2 GrabPoint(const Engine::UI::Image* piece) {
    auto* rect = piece->rectTransform();
    const Engine::Rect box = rect->rect();
    const Engine::Sprite* sprite = piece->sprite().get();
    Vector2 best = box.center();
    float bestDistance = 1e9f;
    for (int y = 1; y < 20; ++y) {
        for (int x = 1; x < 20; ++x) {
            const float u = x / 20.0f, v = y / 20.0f;
            if (sprite && sprite->AlphaAt(u, v) < 0.5f) continue;
            const Vector2 local{box.x + u * box.width, box.y + v * box.height};
            const float d = Vector2::Distance(local, box.center());
            if (d < bestDistance) bestDistance = d, best = local;
        }
    }
    const Vector2 world = rect->localToWorldMatrix().Apply(best);
    return PlayScreenSpace::WorldToScreen(piece->gameObject(), {world.x, world.y, 0});
}

}  // namespace PlayTesting
