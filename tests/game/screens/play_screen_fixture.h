#pragma once
// Test fixture: the real game scene (managers, navigator, screens and the play screen's
// template) in the UI harness at 1920x1080, with helpers that open a picture through the menus
// and drag its pieces with the primary pointer. Every action goes through the input queue, the
// event system and the virtual clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/io/player_prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_harness.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/game_scenes.h"
#include "game/manager/gui_manager.h"
#include "game/scene/game_scene.h"
#include "game/screens/in_game_content1.h"
#include "game/screens/in_mode_content.h"
#include "game/screens/item_puzzle.h"
#include "game/screens/screen_space.h"
#include "tests/game/manager/game_test_env.h"
#include "tests/game/screens/play_scenario.h"

namespace PlayTesting {

using Engine::Vector2;

class PlayScreenTest : public ::testing::Test {
protected:
    /// Starts the game scene; the records are stored first when given (Special Mode pictures
    /// must be open to be played).
    void StartGame(const std::optional<std::string>& progress = std::nullopt,
                   const std::optional<std::string>& settings = std::nullopt) {
        if (progress) Engine::PlayerPrefs::SetString(Const::ITEM_STORAGE, *progress);
        if (settings) Engine::PlayerPrefs::SetString(Const::SETTING_STORAGE, *settings);
        ASSERT_TRUE(Engine::PlayerPrefs::Save());
        ASSERT_TRUE(StartGameScene(harness)) << harness.Log().Text();
    }

    /// Opens a picture through the home, mode, topic and picture screens.
    InGameContent1* Open(const PictureAt& at) {
        std::string failed;
        InGameContent1* screen = OpenPicture(harness, at, &failed);
        EXPECT_NE(screen, nullptr) << "stopped at " << failed << "\n" << harness.Log().Text();
        if (screen) {
            EXPECT_EQ(screen->PicturePuzzlePb()->sprite()->name(), at.sprite);
        }
        return screen;
    }

    void Tap(const std::string& path) { ASSERT_TRUE(TapAndSettle(harness, path)) << path; }

    /// From the success panel back to the picture list, closing a reward panel and an
    /// interstitial on the way when they show.
    void BackToTheList() {
        const auto shown = [this](const char* path) {
            const Engine::GameObject* object = harness.Find(path);
            return object && object->ActiveInHierarchy();
        };
        if (shown("Canvas/RewardPanel")) Tap("Canvas/RewardPanel/claimBtn");
        Tap("Canvas/SuccesPanel/mainPage/backBtn");
        const auto listShown = [] {
            return InModeContent::instance() &&
                   InModeContent::instance()->gameObject()->ActiveInHierarchy();
        };
        harness.RunUntil([&] { return listShown() || shown("AdOverlay/FullScreen"); }, 10);
        if (shown("AdOverlay/FullScreen")) Tap("AdOverlay/FullScreen/CloseButton");
        ASSERT_TRUE(harness.RunUntil(listShown, 10)) << harness.Log().Text();
    }

    static InGameContent1* Screen() { return InGameContent1::instance(); }
    static Engine::UI::Image* Piece(int id) { return Screen()->ListPicturePuzzle().at(id); }
    static Engine::UI::Image* Target(int id) {
        return Piece(id)->GetComponent<ItemPuzzle>()->TargetImg();
    }
    /// Ids of the pieces offered in the tray, in id order.
    static std::vector<int> OfferedIds() {
        std::vector<int> ids;
        const auto pieces = Screen()->ListPicturePuzzle();
        for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
            if (pieces[i] && pieces[i]->gameObject()->ActiveSelf() &&
                pieces[i]->GetComponent<ItemPuzzle>()) {
                ids.push_back(i);
            }
        }
        return ids;
    }
    /// Whether the piece sits in the tray.
    static bool InTray(int id) {
        return Piece(id)->gameObject()->Parent() == Screen()->ScrollZone()->gameObject();
    }

    /// Screen pixels per world unit.
    static float PixelsPerUnit() {
        const Engine::GameObject* canvas = GUIManager::instance()->Canvas();
        return PlayScreenSpace::WorldToScreen(canvas, {1, 0, 0}).x -
               PlayScreenSpace::WorldToScreen(canvas, {0, 0, 0}).x;
    }
    /// The snap distance in screen pixels.
    static float FitZonePixels() { return GameManager::Ins()->FitZone() * PixelsPerUnit(); }

    /// Scrolls the tray (set up directly, not by input) so a piece in it is in view.
    void Reveal(int id) {
        if (!InTray(id)) return;
        auto* tray = Screen()->gameObject()->GetComponentInChildren<Engine::UI::ScrollRect>();
        tray->StopMovement();
        Engine::RectTransform* content = Screen()->ScrollZone();
        const Engine::Vector2 at =
            Engine::RectTransform::Of(Piece(id)->gameObject())->anchoredPosition();
        content->SetAnchoredPosition({content->anchoredPosition().x, -at.y - 200});
        harness.StepFrames(2);
    }
    /// Presses on the piece (brought into view when in the tray) and pulls it off the tray,
    /// sideways (towards the board).
    void Lift(int id) {
        Reveal(id);
        const Vector2 from = GrabPoint(Piece(id));
        harness.Press(from);
        harness.Move(from + Vector2{30, 0});
        harness.Move(from + Vector2{60, 0});
    }
    /// Lifts the piece, carries it to `to` in a few moves and releases it there.
    void DragTo(int id, Vector2 to) {
        Lift(id);
        const Vector2 start = harness.PointerPosition();
        for (int i = 1; i <= 4; ++i) harness.Move(Vector2::Lerp(start, to, i / 4.0f));
        harness.Release();
    }
    /// Drops the piece onto its place (offset in screen pixels) and lets the drop resolve.
    void Place(int id, Vector2 offset = {}) {
        DragTo(id, ScreenOf(Target(id)->transform()) + offset);
        harness.StepSeconds(0.5);
    }
    /// Places every offered piece.
    void PlaceAll() {
        for (int id : OfferedIds()) Place(id);
    }
    static bool DragLock() { return GameManager::Ins()->DragIngame(); }

    GameTesting::GameTestEnv env;
    Engine::UiHarness harness;
};

/// A progress record in which every special picture of the first topic is open.
inline std::string SettingsWithFrame(int index) {
    return R"({"idxFrameChoosed":)" + std::to_string(index) +
           R"(,"muteSound":false,"privacy":false})";
}

inline std::string ProgressWithSpecialOpen() {
    return R"({"sbsItems":[],"hsItems":[],"specialItems":["park","picnic","pond"],)"
           R"("frames":[true,false,false,false,false,false,false],"removeAds":false,)"
           R"("normalPack":false,"premiumPack":false})";
}

}  // namespace PlayTesting
