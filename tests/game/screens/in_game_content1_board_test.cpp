#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/media/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/manager/gui_manager.h"
#include "game/scene/in_game_content_builder.h"
#include "game/screens/background_ui.h"
#include "game/screens/board_layout.h"
#include "tests/game/screens/play_screen_fixture.h"

namespace {

using namespace PlayTesting;

// One picture for each game mode, with the counts expected on opening. The two counts are kept
// apart because one is read from the tray and the other from the screen's own counter.
struct ModeCase {
    const char* label;
    PictureAt picture;
    int offered;    // pieces shown in the tray
    int countItem;  // pieces to place
};

class BoardSetUpTest : public PlayScreenTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(BoardSetUpTest, OffersThePiecesOfTheModeAndCountsWhatMustBePlaced) {
    const ModeCase& c = GetParam();
    // The progress record has the special mode open for every row, so the same body can open the
    // special picture too.
    StartGame(ProgressWithSpecialOpen());
    InGameContent1* screen = Open(c.picture);
    ASSERT_NE(screen, nullptr);
    Engine::GameObject* board = screen->TargetPuzzle()->gameObject();

    EXPECT_EQ(static_cast<int>(OfferedIds().size()), c.offered);
    EXPECT_EQ(screen->CountItem(), c.countItem);
    // The list has one entry per board child even where a child has no piece to place, which keeps
    // its indices equal to the child indices.
    EXPECT_EQ(static_cast<int>(screen->ListPicturePuzzle().size()), board->ChildCount());
    EXPECT_EQ(board->Parent(), screen->gameObject()->FindChild("safeArea/frame"));
    for (int i = 0; i < board->ChildCount(); ++i) {
        const bool shown = board->GetChild(i)->ActiveSelf();
        switch (c.picture.mode) {
            case Const::MODE_SBS:  // places show only once their piece snaps
                EXPECT_FALSE(shown) << "child " << i;
                // The place is hidden but already carries the picture of its piece, so showing it
                // is enough once the piece snaps.
                EXPECT_EQ(Piece(i)->sprite(),
                          board->GetChild(i)->GetComponent<Engine::UI::Image>()->sprite());
                break;
            case Const::MODE_SPECIAL:  // the base picture is the only child shown
                EXPECT_EQ(shown, i == 0) << "child " << i;
                break;
            default:
                EXPECT_TRUE(shown) << "child " << i;
        }
    }
    if (c.picture.mode == Const::MODE_SPECIAL) {
        // The base picture at index 0 has no piece, yet its slot stays in the list as null. Code
        // that walks the list in this mode must allow for that.
        EXPECT_EQ(screen->ListPicturePuzzle()[0], nullptr);
    }
    EXPECT_TRUE(DragLock());
}

// The labels give the number of board children, which can exceed the pieces: the house has seven
// but offers the 3 drawn ones, and the park has five but offers 4, as its base picture is not a
// piece.
INSTANTIATE_TEST_SUITE_P(Modes, BoardSetUpTest,
                         ::testing::Values(ModeCase{"ShapeByShape_FiveChildren", kOwl, 5, 5},
                                           ModeCase{"HiddenShape_SevenChildren", kHouse, 3, 3},
                                           ModeCase{"Special_FiveChildren", kPark, 4, 4}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PlayScreenTest, HiddenShape_DrawsThreeDistinctAmongTheFirstSixAndHidesThem) {
    StartGame();
    InGameContent1* screen = Open(kHouse);
    ASSERT_NE(screen, nullptr);
    const std::vector<int>& drawn = screen->IdxRandoms();
    ASSERT_EQ(drawn.size(), 3u);
    // A set drops duplicates, so a size of 3 means that three different indices were drawn.
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 3u);
    const auto question = GUIManager::instance()->QuestionImg();
    const auto pieces = screen->ListPicturePuzzle();
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        const bool isDrawn = std::find(drawn.begin(), drawn.end(), i) != drawn.end();
        // Indices 0 to 5 may be drawn. The house has seven children, so the last one, index 6, is
        // never hidden.
        EXPECT_LT(*std::max_element(drawn.begin(), drawn.end()), 6);
        // Every child has its copy in the tray; only the drawn ones are shown and carry a piece.
        EXPECT_EQ(pieces[i]->gameObject()->ActiveSelf(), isDrawn) << "piece " << i;
        EXPECT_EQ(pieces[i]->GetComponent<ItemPuzzle>() != nullptr, isDrawn) << "piece " << i;
        const auto* target =
            screen->TargetPuzzle()->gameObject()->GetChild(i)->GetComponent<Engine::UI::Image>();
        // Comparing the two truths checks both directions: a drawn place shows the question mark,
        // and an undrawn place does not.
        EXPECT_EQ(target->sprite() == question, isDrawn) << "target " << i;
        // The piece keeps the real picture while its place shows the question mark.
        if (isDrawn) {
            EXPECT_NE(pieces[i]->sprite(), question);
        }
    }
}

// Lists the tray pieces that are resized for one picture. Indices left out are checked as well:
// those pieces must have the size of their place on the board.
struct NamedCase {
    PictureAt picture;
    std::vector<int> fitted;  // piece indices fitted into 213 x 198
};

class NamedPictureTest : public PlayScreenTest, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(NamedPictureTest, FitsOnlyItsNamedTrayPiecesIntoTheBox) {
    StartGame();
    InGameContent1* screen = Open(GetParam().picture);
    ASSERT_NE(screen, nullptr);
    const auto& fitted = GetParam().fitted;
    Engine::GameObject* board = screen->TargetPuzzle()->gameObject();
    for (int i = 0; i < board->ChildCount(); ++i) {
        const Engine::Vector2 piece = Piece(i)->rectTransform()->Size();
        const Engine::Vector2 place = Engine::RectTransform::Of(board->GetChild(i))->Size();
        if (std::find(fitted.begin(), fitted.end(), i) == fitted.end()) {
            EXPECT_EQ(piece, place) << "piece " << i;
            continue;
        }
        // Fitted: a tall piece takes the box height, a wide or square one the box width, and
        // the piece keeps its own proportions.
        const Engine::Vector2 native = Piece(i)->sprite()->rect().size();
        // By this rule a 100x200 piece becomes 99x198 and a 200x100 piece 213x106.5. A square one
        // becomes 213x213, higher than the box, because the width decides.
        if (native.y > native.x) {
            EXPECT_NEAR(piece.y, 198, 0.5f) << "piece " << i;
        } else {
            EXPECT_NEAR(piece.x, 213, 0.5f) << "piece " << i;
        }
        EXPECT_NEAR(piece.x / piece.y, native.x / native.y, 0.01f) << "piece " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, NamedPictureTest,
                         ::testing::Values(NamedCase{kOwl, {4}}, NamedCase{kChicken, {0, 1}},
                                           NamedCase{kMoon, {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.picture.sprite); });

// One picture in one chosen frame, with the expected board offset and frame size. The index points
// into the square or the rectangle list, depending on the picture's mode.
struct FrameCase {
    const char* label;
    PictureAt picture;
    int frameIndex;
    Engine::Vector2 boardPosition;
    std::optional<Engine::Vector2> box;  // the box the frame is fitted into; none: own size
};

class FrameLayoutTest : public PlayScreenTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameLayoutTest, PlacesTheBoardInTheChosenFrame) {
    const FrameCase& c = GetParam();
    // The frame choice is stored before the game starts, as the screen reads it while placing the
    // board.
    StartGame(ProgressWithSpecialOpen(), SettingsWithFrame(c.frameIndex));
    InGameContent1* screen = Open(c.picture);
    ASSERT_NE(screen, nullptr);
    auto* frame = screen->TargetPuzzle()->gameObject()->Parent()->GetComponent<Engine::UI::Image>();
    DataManager* data = DataManager::instance();
    // Shape-by-shape pictures use the square frames and the other modes the rectangle ones, so
    // index 4 means a different frame for the owl than for the park.
    const auto& frames = c.picture.mode == Const::MODE_SBS ? data->ListSquareFrameSt()
                                                           : data->ListRectangleFrameSt();
    EXPECT_EQ(frame->sprite()->name(), frames[c.frameIndex]->Picture().name);
    EXPECT_EQ(screen->TargetPuzzle()->transform()->localPosition(),
              Engine::Vector3(c.boardPosition));
    const Engine::Vector2 size = frame->rectTransform()->Size();
    const Engine::Vector2 native = frame->sprite()->rect().size();
    if (!c.box) {
        EXPECT_EQ(size, native);
    } else {
        // A wide frame keeps the box width, a tall one the box height.
        const bool wide = native.x >= native.y;
        // One side is compared with the box and the next line checks the proportions, which
        // together fix the other side. A 1400x1000 frame in the 1373x993 box would be 1373 wide
        // and about 981 high.
        EXPECT_NEAR(wide ? size.x : size.y, wide ? c.box->x : c.box->y, 0.5f);
        EXPECT_NEAR(size.x / size.y, native.x / native.y, 0.01f);
    }
}

// The rows cover both outcomes for each list: frames that keep their own size and frames that are
// fitted or move the board. The last row expects a wide frame with no entry of its own to stay at
// native size with the board at the centre offset {0, 0}.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameLayoutTest,
    ::testing::Values(
        FrameCase{"Square_Wood_FreshInstall", kOwl, 0, {0, 0}, std::nullopt},
        FrameCase{"Square_GreenForest_MovesTheBoard", kOwl, 4, {30, 0}, std::nullopt},
        FrameCase{"Wide_Wood_FreshInstall", kHouse, 0, {0, -10}, Engine::Vector2{1373, 993}},
        FrameCase{"Wide_GreenForest", kPark, 4, {33, -5}, Engine::Vector2{1643, 923}},
        FrameCase{"Wide_DeepJungle_OutsideTheTable", kHouse, 5, {0, 0}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PlayScreenTest, FirstFrame_TitlesTheHeaderAndPaintsThePlayBackgroundAndPreview) {
    StartGame();
    InGameContent1* screen = Open(kOwl);
    ASSERT_NE(screen, nullptr);
    auto* header = screen->gameObject()->GetComponentInChildren<BackgroundUI>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title()->text(), "Owl");
    GUIManager* navigator = GUIManager::instance();
    // The header must point at the navigator's shared background image, not at one of its own; the
    // next check then reads the play background from that same image.
    EXPECT_EQ(header->BackgroundImg(), navigator->BackgroundImg());
    EXPECT_EQ(navigator->BackgroundImg()->sprite(), navigator->ListBg()[2]);
    auto* preview = screen->gameObject()
                        ->FindChild("safeArea/pictureSample")
                        ->GetComponent<Engine::UI::Image>();
    EXPECT_EQ(preview->sprite()->name(), "owl_full");
    // The longer side is compared, so the check holds for a tall preview as well as a wide one.
    EXPECT_NEAR(std::max(preview->rectTransform()->Size().x, preview->rectTransform()->Size().y),
                InGameContent1::kPreviewBox, 0.5f);
}

// The tray's art was a notice box with a pink header band and two stars: the first piece lay on
// the band and read as part of the tray's lid (Owl's branch as its handle). Inside its border,
// from top to bottom, the tray is one plain colour, so whatever lies on it reads as a piece.
TEST_F(PlayScreenTest, TrayIsPlainFromTopToBottomSoThePiecesOnItReadAsPieces) {
    StartGame();
    InGameContent1* screen = Open(kOwl);
    ASSERT_NE(screen, nullptr);
    auto* tray = screen->gameObject()
                     ->FindChild("safeArea/scrollView/viewport")
                     ->GetComponent<Engine::UI::Image>();
    ASSERT_NE(tray, nullptr);
    ASSERT_NE(tray->sprite(), nullptr);
    const Engine::Texture* art = tray->sprite()->texture();
    ASSERT_NE(art, nullptr);
    const Engine::Color ground = art->GetPixel(art->Width() / 2, art->Height() / 2);
    EXPECT_EQ(ground.a, 1.0f);
    // Inside the outline and its shadow: 6% in from the top and the bottom, 15% from each side.
    const int top = art->Height() * 6 / 100, bottom = art->Height() * 94 / 100;
    for (int x = art->Width() * 15 / 100; x <= art->Width() * 85 / 100; x += art->Width() / 20) {
        for (int y = top; y <= bottom; y += 2) {
            const Engine::Color at = art->GetPixel(x, y);
            ASSERT_TRUE(std::abs(at.r - ground.r) < 0.02f && std::abs(at.g - ground.g) < 0.02f &&
                        std::abs(at.b - ground.b) < 0.02f)
                << "the tray's art changes colour at " << x << "," << y << " of " << art->Width()
                << "x" << art->Height();
        }
    }
}

// A snap's stars were 24 to 40 reference pixels: specks on a phone held at arm's length. They
// must be a good part of a piece (the smallest piece is 120).
TEST_F(PlayScreenTest, SnapStarsAreLargeEnoughToSeeAtArmsLength) {
    StartGame();
    ASSERT_NE(Open(kOwl), nullptr);
    auto* stars =
        harness.Find("Canvas/InGameContent1/starConfetti")->GetComponent<Engine::ParticleSystem>();
    ASSERT_NE(stars, nullptr);
    EXPECT_GE(stars->settings().sizeMin, 60.0f);
    EXPECT_GE(stars->settings().sizeMax, 100.0f);
}

// The frame chooser is a screen of its own: opened from a puzzle it would leave the puzzle
// behind, so neither the header nor the settings panel offers it while a picture is played.
TEST_F(PlayScreenTest, DuringAPuzzleNoButtonOpensTheFrameChooser) {
    StartGame();
    InGameContent1* screen = Open(kOwl);
    ASSERT_NE(screen, nullptr);
    auto* header = screen->gameObject()->GetComponentInChildren<BackgroundUI>();
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->frameBtn()->gameObject()->ActiveInHierarchy());
    EXPECT_TRUE(header->settingBtn()->gameObject()->ActiveInHierarchy());
    Tap("Canvas/InGameContent1/safeArea/backgroundUI/settingBtn");
    EXPECT_FALSE(harness.Find("Canvas/SettingPanel/box/FrameBtn")->ActiveSelf());
}

}  // namespace
