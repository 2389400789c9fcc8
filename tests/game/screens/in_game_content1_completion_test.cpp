/*
 * Plays whole pictures through the real interface and checks what follows the last piece: timing,
 * hand-over to the picture list, stored progress, missions, and what is left behind when the play
 * screen closes. Tests build on one helper that places the pieces and stops when the completion
 * begins, so the times they step afterwards count from that moment. Results are read from the data
 * manager's lists, the saved preference string and the log. With the time scale at 1 the hand-over
 * comes 1.5 seconds after the last snap, which is why many tests step 1.6 seconds before looking.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "engine/io/network_reachability.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/manager/sound_manager.h"
#include "game/screens/background_ui.h"
#include "game/screens/hand_point.h"
#include "game/screens/in_mode_content.h"
#include "tests/game/screens/play_screen_fixture.h"

namespace {

using namespace PlayTesting;

class CompletionTest : public PlayScreenTest {
protected:
    // Places every piece but the last, then drops the last one on its place and steps until
    // its drop is resolved (the completion's time 0).
    void CompleteUpToTheLastSnap() {
        // The ids are read once, so the loop and the final drop work from the same list whatever
        // placing does to the tray. At least one piece must be offered, since back() is called on
        // the list.
        const std::vector<int> ids = OfferedIds();
        for (std::size_t i = 0; i + 1 < ids.size(); ++i) Place(ids[i]);
        DragTo(ids.back(), ScreenOf(Target(ids.back())->transform()));
        // A failed ASSERT here returns from this helper only; the calling test carries on with its
        // next line.
        ASSERT_TRUE(harness.RunUntil([] { return Screen()->IsCompleting(); }, 1));
    }
    // Counts log entries by the opening text of the progress JSON. The result is a running total,
    // so a test takes it beforehand and compares the difference.
    std::size_t ProgressSaves() const { return harness.Log().Count("Save: {\"sbsItems\""); }
    // Returns a reference into the live storage, not a snapshot: a list read before and after the
    // hand-over is the same object. A mode other than MODE_SBS and MODE_HS falls through to the
    // special list.
    static const std::vector<std::string>& Done(int mode) {
        ItemStorage& storage = DataManager::instance()->LocalStorage();
        return mode == Const::MODE_SBS  ? storage.SbsItems()
               : mode == Const::MODE_HS ? storage.HsItems()
                                        : storage.SpecialItems();
    }
};

struct TimelineCase {
    const char* label;
    PictureAt picture;
    double timeScale;
    // Half a real second of waiting plus one second of game time divided by the time scale: 0.5 +
    // 1/1 = 1.5 at normal speed, 0.5 + 1/0.5 = 2.5 at half speed.
    double handOver;  // real seconds from the last snap to the picture list
    float endScale;   // the board's scale at the end
};

class CompletionTimelineTest : public CompletionTest,
                               public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(CompletionTimelineTest, WaitsHalfASecondThenCentresTheBoardAndHandsOver) {
    const TimelineCase& c = GetParam();
    StartGame(ProgressWithSpecialOpen());
    ASSERT_NE(Open(c.picture), nullptr);
    InGameContent1* screen = Screen();
    auto* header = screen->gameObject()->GetComponentInChildren<BackgroundUI>();
    Engine::GameObject* board = screen->TargetPuzzle()->gameObject();
    Engine::GameObject* overlay = screen->gameObject()->FindChild("blackLockAction");
    Engine::GameObject* canvas = GUIManager::instance()->Canvas();
    // The completion reports the picture's object name (its choice reported it once before).
    const std::string reported =
        "Firebase Event: " + screen->PicturePuzzlePb()->gameObject()->Name();
    // Choosing the picture has already logged this text, so only the increase after the last snap
    // tells whether the completion reported it.
    const std::size_t reportsBefore = harness.Log().Count(reported);
    Engine::Time::SetTimeScale(c.timeScale);
    CompleteUpToTheLastSnap();
    // Unscaled time keeps the marks below in real seconds, also in the case that runs at half
    // speed.
    const double start = Engine::Time::unscaledTime();
    // Takes a mark measured from the last snap, not a duration: until(0.55) after until(0.45)
    // steps only about a tenth of a second more. The marks must therefore rise.
    const auto until = [&](double seconds) {
        harness.RunUntil([&] { return Engine::Time::unscaledTime() - start >= seconds; }, 5);
    };

    EXPECT_FALSE(header->backBtn()->interactable());
    EXPECT_FALSE(header->settingBtn()->interactable());
    EXPECT_EQ(harness.Log().Count(reported), reportsBefore + 1);
    // The checks at 0.45 and 0.55 bracket the half-second wait: before it the board still hangs in
    // its frame, after it the board has moved to the canvas and the overlay is up.
    until(0.45);
    EXPECT_NE(board->Parent(), canvas);
    EXPECT_FALSE(overlay->ActiveSelf());
    until(0.55);
    EXPECT_EQ(board->Parent(), canvas);
    EXPECT_TRUE(overlay->ActiveSelf());
    until(c.handOver - 0.05);
    // Must hold before the board is read again, because the pointers taken from the screen are
    // only good while the play screen lives. After the hand-over the test looks objects up afresh.
    ASSERT_NE(InGameContent1::instance(), nullptr);
    EXPECT_NEAR(board->transform()->localScale().x, c.endScale, 0.05f);
    // A special picture is in its list from its unlock on; the others only once completed.
    const auto& before = Done(c.picture.mode);
    EXPECT_EQ(std::find(before.begin(), before.end(), c.picture.sprite) != before.end(),
              c.picture.mode == Const::MODE_SPECIAL);
    // Fetched while still hidden, so the same panel can be checked on both sides of the hand-over.
    Engine::GameObject* success = harness.Find("Canvas/SuccesPanel");
    ASSERT_NE(success, nullptr);
    EXPECT_FALSE(success->ActiveSelf());
    until(c.handOver + 0.05);
    EXPECT_EQ(InGameContent1::instance(), nullptr);
    // The success panel shows the finished picture; the navigator stays on the picture list.
    EXPECT_TRUE(success->ActiveInHierarchy());
    auto* shown =
        harness.Find("Canvas/SuccesPanel/mainPage/picture")->GetComponent<Engine::UI::Image>();
    EXPECT_EQ(shown->sprite()->name(), std::string(c.picture.sprite) + "_full");
    EXPECT_TRUE(harness.Find("Canvas/SuccesPanel/mainPage/nextBtn")->ActiveSelf());
    InModeContent* list = InModeContent::instance();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GUIManager::instance()->Current(), list->gameObject());
    EXPECT_NE(std::find(Done(c.picture.mode).begin(), Done(c.picture.mode).end(), c.picture.sprite),
              Done(c.picture.mode).end());
    EXPECT_TRUE(GameManager::Ins()->DragIngame());
    // The time scale is set globally on the engine, so it goes back to normal for whatever runs
    // next.
    Engine::Time::SetTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CompletionTimelineTest,
    ::testing::Values(TimelineCase{"ShapeByShape", kOwl, 1.0, 1.5, 1.2f},
                      TimelineCase{"HiddenShape", kHouse, 1.0, 1.5, 0.8f},
                      TimelineCase{"Special", kPark, 1.0, 1.5, 0.8f},
                      // The wait is real time; the move and the scaling are game time.
                      TimelineCase{"HalfSpeed", kOwl, 0.5, 2.5, 1.2f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CompletionTest, SecondCompletionOfAPictureStoresNothing) {
    // Offline, so no interstitial comes between the success panel and the list.
    Engine::NetworkReachability::SetOverride(Engine::Reachability::NotReachable);
    StartGame();
    ASSERT_NE(Open(kOwl), nullptr);
    // The baseline for both rounds: the first completion must raise it by one, and the second must
    // leave it at that same value.
    const std::size_t savesBefore = ProgressSaves();
    CompleteUpToTheLastSnap();
    harness.StepSeconds(1.6);
    EXPECT_EQ(Done(Const::MODE_SBS), std::vector<std::string>{"owl"});
    EXPECT_EQ(ProgressSaves(), savesBefore + 1);
    // Looks at the saved string as well, since the list in memory alone would not show that the
    // completion was written out.
    EXPECT_NE(Engine::PlayerPrefs::GetString(Const::ITEM_STORAGE).find(R"("sbsItems":["owl"])"),
              std::string::npos);

    BackToTheList();
    Tap(ListEntry(0));
    harness.StepFrames(2);
    ASSERT_NE(Screen(), nullptr);
    CompleteUpToTheLastSnap();
    harness.StepSeconds(1.6);
    EXPECT_EQ(Done(Const::MODE_SBS), std::vector<std::string>{"owl"});
    EXPECT_EQ(ProgressSaves(), savesBefore + 1);
}

TEST_F(CompletionTest, APictureCompletedWithoutADataManagerIsAProgrammerError) {
    // In this style the child process starts the test program again and runs this test from its
    // beginning, so the set-up is repeated there before the fatal statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine::NetworkReachability::SetOverride(Engine::Reachability::NotReachable);
    StartGame();
    ASSERT_NE(Open(kOwl), nullptr);
    // With NDEBUG defined no death is expected and the block simply runs in this process, without
    // a data manager from then on. Nothing after it may rely on the scene.
    EXPECT_DEBUG_DEATH(
        {
            Engine::DestroyImmediate(DataManager::instance()->gameObject());
            CompleteUpToTheLastSnap();
            harness.StepSeconds(1.6);
        },
        "completed a picture with no DataManager");
}

TEST_F(CompletionTest, AMissionMetByThisVeryPictureUnlocksItsFrameOverTheSuccessPanel) {
    // One picture done; the second one reaches mission 1 (two pictures), whose frame is locked.
    StartGame(R"({"sbsItems":["owl"],"hsItems":[],"specialItems":[],)"
              R"("frames":[true,false,false,false,false,false,false],"removeAds":false,)"
              R"("normalPack":false,"premiumPack":false})");
    ASSERT_NE(Open(kChicken), nullptr);
    CompleteUpToTheLastSnap();
    harness.StepSeconds(1.6);
    EXPECT_TRUE(harness.Find("Canvas/SuccesPanel")->ActiveInHierarchy());
    EXPECT_TRUE(harness.Find("Canvas/RewardPanel")->ActiveInHierarchy());
    EXPECT_EQ(DataManager::instance()->LocalStorage().Frames()[1], true);
    // The searched text runs from the completed pictures to the second frame, so one saved string
    // must hold both the new picture, in order of completion, and the frame it unlocked.
    EXPECT_NE(Engine::PlayerPrefs::GetString(Const::ITEM_STORAGE)
                  .find(R"("sbsItems":["owl","chicken"],"hsItems":[],"specialItems":[],)"
                        R"("frames":[true,true,false)"),
              std::string::npos);
}

struct BackCase {
    const char* label;
    bool key;  // the back key instead of the header's back button
};

class BackDuringPlayTest : public CompletionTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackDuringPlayTest, ReturnsToThePictureListWithTheMenuMusicAndNoProgress) {
    StartGame();
    ASSERT_NE(Open(kOwl), nullptr);
    // One piece is in place before leaving, so the empty list checked below shows that a partly
    // played picture does not count as completed.
    Place(OfferedIds()[0]);
    DragTo(OfferedIds()[0], {1500, 200});  // a piece still flying back when back comes
    if (GetParam().key) {
        harness.Back();
    } else {
        Tap("Canvas/InGameContent1/safeArea/backgroundUI/backBtn");
    }
    harness.StepFrames(2);
    EXPECT_EQ(InGameContent1::instance(), nullptr);
    InModeContent* list = InModeContent::instance();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(GUIManager::instance()->Current(), list->gameObject());
    EXPECT_TRUE(Done(Const::MODE_SBS).empty());
    EXPECT_TRUE(GameManager::Ins()->DragIngame());
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound->BgSound(), nullptr);
    EXPECT_TRUE(sound->BgSound()->isPlaying());
    // Playing alone does not tell which music it is; the name of the source's object does.
    EXPECT_EQ(sound->BgSound()->gameObject()->Name(), "mainSound_0");
}

INSTANTIATE_TEST_SUITE_P(Ways, BackDuringPlayTest,
                         ::testing::Values(BackCase{"HeaderButton", false},
                                           BackCase{"BackKey", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Once its play screen has closed, nothing but the sprite registry holds a picture's sprites,
// so the registry can let their decoded pixels go; playing the picture again builds its template
// object anew. The board's and the pieces' sprites, after a back and after a completion.
TEST_F(CompletionTest, AClosedPlayScreenLeavesThePicturesSpritesToTheRegistryAlone) {
    Engine::NetworkReachability::SetOverride(Engine::Reachability::NotReachable);
    StartGame();
    ASSERT_NE(Open(kOwl), nullptr);
    Engine::UI::Image* board = Screen()->TargetPuzzle();
    // Shared pointers are kept here so that the counts can still be read once the screen and its
    // images are gone.
    std::vector<std::shared_ptr<Engine::Sprite>> sprites = {board->sprite()};
    for (int i = 0; i < board->gameObject()->ChildCount(); ++i) {
        const auto* piece = board->gameObject()->GetChild(i)->GetComponent<Engine::UI::Image>();
        if (piece && piece->sprite()) sprites.push_back(piece->sprite());
    }
    // A count of two per sprite also needs the six to be distinct: one listed twice would be held
    // twice by this vector and show three.
    ASSERT_EQ(sprites.size(), 6u);  // the board and its five pieces
    const auto heldByTheRegistryAlone = [&] {
        // The loop takes each sprite by reference; a copy would add an owner and turn the expected
        // 2 into 3.
        for (const auto& sprite : sprites) {
            EXPECT_EQ(sprite.use_count(), 2) << sprite->name();  // the registry's and this test's
        }
    };
    Tap("Canvas/InGameContent1/safeArea/backgroundUI/backBtn");
    harness.StepFrames(2);
    ASSERT_EQ(InGameContent1::instance(), nullptr);
    heldByTheRegistryAlone();

    Tap(ListEntry(0));
    harness.StepFrames(2);
    ASSERT_NE(Screen(), nullptr);
    // All five pieces on offer again show that the template was rebuilt whole after the first
    // close.
    EXPECT_EQ(OfferedIds().size(), 5u);
    CompleteUpToTheLastSnap();
    harness.StepSeconds(1.6);
    harness.StepFrames(2);
    ASSERT_EQ(InGameContent1::instance(), nullptr);
    EXPECT_EQ(Done(Const::MODE_SBS), std::vector<std::string>{"owl"});
    heldByTheRegistryAlone();
}

TEST_F(CompletionTest, BackKeyDuringTheCompletionLeavesNoPictureBehind) {
    StartGame();
    ASSERT_NE(Open(kOwl), nullptr);
    CompleteUpToTheLastSnap();
    Engine::GameObject* board = Screen()->TargetPuzzle()->gameObject();
    // Tells whether the board still exists without keeping it alive; the raw pointer could not be
    // asked once the object is destroyed.
    const Engine::ObjectRef<Engine::GameObject> boardRef(board);
    // At 0.7 seconds the board has already left the screen for the canvas, so destroying the
    // screen's own objects would not take it along. The further 1.2 seconds reach 1.9, past the
    // normal hand-over at 1.5.
    harness.StepSeconds(0.7);
    harness.Back();
    harness.StepSeconds(1.2);
    EXPECT_EQ(InGameContent1::instance(), nullptr);
    EXPECT_FALSE(boardRef);
    // The picture counts as completed even though back cut its ending short.
    EXPECT_EQ(Done(Const::MODE_SBS), std::vector<std::string>{"owl"});
}

TEST_F(CompletionTest, HomePlayButtonKeepsPulsingAfterACompletion) {
    StartGame();
    Engine::GameObject* play = harness.Find("Canvas/homePanel/safeArea/playBtn");
    ASSERT_NE(play, nullptr);
    // The pulse has to be running beforehand, or the comparison after the completion would prove
    // nothing.
    ASSERT_GT(Engine::Tweens::CountOf(play->transform()), 0);
    ASSERT_NE(Open(kOwl), nullptr);
    CompleteUpToTheLastSnap();
    harness.StepSeconds(1.6);
    ASSERT_EQ(InGameContent1::instance(), nullptr);
    // Closing the play screen may stop only its own animations; stopping every tween would freeze
    // this button too. The scale is compared over time as well, because a registered tween need
    // not be moving.
    EXPECT_GT(Engine::Tweens::CountOf(play->transform()), 0);
    const float before = play->transform()->localScale().x;
    harness.StepSeconds(0.4);
    EXPECT_NE(play->transform()->localScale().x, before);
    // Nothing of the closed play screen is still animated.
    EXPECT_EQ(HandPoint::instance(), nullptr);
}

}  // namespace
