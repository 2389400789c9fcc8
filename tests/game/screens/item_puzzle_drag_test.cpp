#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/input_queue.h"
#include "engine/core/screen.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "qor/admob/ads_manager.h"
#include "tests/game/screens/play_screen_fixture.h"

namespace {

using namespace PlayTesting;
using Engine::Vector2;

class ModeDragTest : public PlayScreenTest, public ::testing::WithParamInterface<PictureAt> {
protected:
    void SetUp() override {
        StartGame(ProgressWithSpecialOpen());
        ASSERT_NE(Open(GetParam()), nullptr);
    }
    // True for Special as well as Hidden Shape, since both leave a missed piece where it fell. The
    // tests branch on this wherever the tray matters.
    bool Hidden() const { return GetParam().mode != Const::MODE_SBS; }
};

std::string ModeName(const ::testing::TestParamInfo<PictureAt>& info) {
    return info.param.mode == Const::MODE_SBS  ? "ShapeByShape"
           : info.param.mode == Const::MODE_HS ? "HiddenShape"
                                               : "Special";
}

TEST_P(ModeDragTest, DropWithinFitZoneSnaps_JustBeyondMisses) {
    const std::vector<int> ids = OfferedIds();
    const int before = Screen()->CountItem();
    // The fit zone is needed in screen pixels here because Place takes its offset from the target
    // on the screen. Testing at 95% and 105% of it keeps rounding of pointer positions from
    // deciding the result.
    const float fit = FitZonePixels();

    Place(ids[0], {0.95f * fit, 0});
    EXPECT_FALSE(Piece(ids[0])->gameObject()->ActiveSelf());
    EXPECT_TRUE(Target(ids[0])->gameObject()->ActiveSelf());
    // After a snap the target draws the picture: it has the piece's sprite in plain white, and the
    // piece's own object is switched off.
    EXPECT_EQ(Target(ids[0])->sprite(), Piece(ids[0])->sprite());
    EXPECT_EQ(Target(ids[0])->color(), Engine::Color::White());
    EXPECT_EQ(Screen()->CountItem(), before - 1);
    EXPECT_TRUE(DragLock());

    Place(ids[1], {1.05f * fit, 0});
    EXPECT_TRUE(Piece(ids[1])->gameObject()->ActiveSelf());
    EXPECT_EQ(Screen()->CountItem(), before - 1);
    EXPECT_TRUE(DragLock());
    // A missed Shape by Shape piece is back in the tray; a hidden piece stays where it fell.
    EXPECT_EQ(InTray(ids[1]), !Hidden());
    if (Hidden()) {
        const Vector2 at = ScreenOf(Piece(ids[1])->transform());
        const Vector2 place = ScreenOf(Target(ids[1])->transform());
        EXPECT_NEAR(at.x - place.x, 1.05f * fit, 1.0f);
        EXPECT_NEAR(at.y, place.y, 1.0f);
    }
}

TEST_P(ModeDragTest, LastSnapStartsTheCompletionAndOpensTheLock) {
    const std::vector<int> ids = OfferedIds();
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) Place(ids[i]);
    EXPECT_FALSE(Screen()->IsCompleting());
    EXPECT_EQ(Screen()->CountItem(), 1);
    DragTo(ids.back(), ScreenOf(Target(ids.back())->transform()));
    // The two waits differ because a Hidden Shape or Special drop is resolved on release, while a
    // Shape by Shape piece shrinks first and counts only afterwards.
    harness.StepSeconds(Hidden() ? 0.05 : 0.3);
    EXPECT_TRUE(Screen()->IsCompleting());
    EXPECT_EQ(Screen()->CountItem(), 0);
    EXPECT_TRUE(DragLock());
}

TEST_P(ModeDragTest, GrabbingAPieceAgainDuringItsDropCountsItOnce) {
    const std::vector<int> ids = OfferedIds();
    const int before = Screen()->CountItem();
    // DragTo returns without waiting for the drop to be resolved, which leaves a moment in which
    // the piece can be grabbed again.
    DragTo(ids[0], ScreenOf(Target(ids[0])->transform()));
    if (Piece(ids[0])->gameObject()->ActiveSelf()) {  // a Shape by Shape piece still shrinks
        const Vector2 at = ScreenOf(Piece(ids[0])->transform());
        harness.Press(at);
        // The pointer goes 30 pixels away and comes back, so this second drag would also end on
        // the target and could count the piece twice.
        harness.Move(at + Vector2{30, 0});
        harness.Move(at);
        harness.Release();
    }
    // Long enough for the first drop and a second one to finish. The count must then be down by
    // one, not two.
    harness.StepSeconds(0.6);
    EXPECT_EQ(Screen()->CountItem(), before - 1);
    EXPECT_FALSE(Piece(ids[0])->gameObject()->ActiveSelf());
    EXPECT_TRUE(DragLock());
}

TEST_P(ModeDragTest, DragLeavingTheWindowLeavesAPieceThatCanBeDraggedAgain) {
    const int id = OfferedIds()[0];
    // The drop point lies 300 pixels left of the window, where no board or tray can receive it.
    DragTo(id, {-300, 500});
    harness.StepSeconds(0.5);
    EXPECT_TRUE(DragLock());
    EXPECT_TRUE(Piece(id)->gameObject()->ActiveSelf());
    if (Hidden()) {
        // Kept on the safe area's edge, under the drag layer.
        EXPECT_NEAR(ScreenOf(Piece(id)->transform()).x, Engine::Screen::safeArea().x, 1.0f);
    } else {
        EXPECT_TRUE(InTray(id));
    }
    // Placing the piece now shows that the lost drag left no state behind that blocks a new one or
    // its snap.
    Place(id);
    EXPECT_FALSE(Piece(id)->gameObject()->ActiveSelf());
}

TEST_P(ModeDragTest, ReleaseOverTheHeaderIsAMiss) {
    const int id = OfferedIds()[0];
    const int before = Screen()->CountItem();
    // On the 1920 by 1080 screen with y growing upwards, this point is in the middle of the top
    // edge, over the header.
    DragTo(id, {960, 1040});
    harness.StepSeconds(0.5);
    EXPECT_EQ(Screen()->CountItem(), before);
    EXPECT_TRUE(DragLock());
    EXPECT_TRUE(Piece(id)->gameObject()->ActiveSelf());
    EXPECT_EQ(InTray(id), !Hidden());
}

TEST_P(ModeDragTest, SecondFingerNeverMovesAPiece) {
    const std::vector<int> ids = OfferedIds();
    Lift(ids[0]);
    // A second finger presses on another piece and drags it while the first one holds; the
    // lifted piece, grown to its board size, may cover it.
    const Vector2 other = GrabPoint(Piece(ids[1]));
    // The harness calls drive the first pointer, so the second finger's events are pushed straight
    // into the queue under pointer id 1. One frame is stepped per event, so that press, move and
    // release are not handled together.
    const auto finger = [&](Engine::InputEventType type, Vector2 at) {
        Engine::InputEvent event;
        event.type = type;
        event.pointerId = 1;
        event.screenPosition = at;
        Engine::InputQueue::Push(event);
        harness.StepFrame();
    };
    // Then it presses on the dragged piece itself.
    const Vector2 held = harness.PointerPosition();
    finger(Engine::InputEventType::PointerDown, held + Vector2{5, 5});
    finger(Engine::InputEventType::PointerMove, held + Vector2{300, 5});
    finger(Engine::InputEventType::PointerUp, held + Vector2{300, 5});
    finger(Engine::InputEventType::PointerDown, other);
    finger(Engine::InputEventType::PointerMove, other + Vector2{200, 0});
    // The second finger ends exactly on that piece's own place, so a piece that had followed it
    // would snap and leave the tray instead of merely being off by some pixels.
    finger(Engine::InputEventType::PointerMove, ScreenOf(Target(ids[1])->transform()));
    finger(Engine::InputEventType::PointerUp, ScreenOf(Target(ids[1])->transform()));
    EXPECT_TRUE(InTray(ids[1]));
    EXPECT_TRUE(Piece(ids[1])->gameObject()->ActiveSelf());
    // The first finger's drag goes on and snaps.
    harness.Move(ScreenOf(Target(ids[0])->transform()));
    // The release of the first finger ends the drag; the second finger's two releases must not
    // have done so.
    harness.Release();
    harness.StepSeconds(0.5);
    EXPECT_FALSE(Piece(ids[0])->gameObject()->ActiveSelf());
    EXPECT_TRUE(InTray(ids[1]));
    EXPECT_TRUE(DragLock());
}

// Tap-to-place: a tap lifts a piece and a tap on the board sends it to its place; the switch
// off, taps lift nothing.
TEST_P(ModeDragTest, TapOnAPieceThenOnTheBoardPlacesIt_UnlessTheSwitchIsOff) {
    const std::vector<int> ids = OfferedIds();
    const int before = Screen()->CountItem();
    const Vector2 board = ScreenOf(Screen()->TargetPuzzle()->transform());
    Reveal(ids[0]);
    harness.Tap(ScreenOf(Piece(ids[0])->transform()));
    harness.StepSeconds(0.1);
    ASSERT_EQ(Screen()->SelectedPiece(), ids[0]);
    harness.Tap(board);
    harness.StepSeconds(InGameContent1::kTapFlySeconds + 0.1);
    EXPECT_EQ(Screen()->SelectedPiece(), -1);
    EXPECT_FALSE(Piece(ids[0])->gameObject()->ActiveSelf());
    EXPECT_EQ(Target(ids[0])->sprite(), Piece(ids[0])->sprite());
    EXPECT_EQ(Screen()->CountItem(), before - 1);
    EXPECT_TRUE(DragLock());

    GameManager::Ins()->SetTapToPlace(false);
    Reveal(ids[1]);
    harness.Tap(ScreenOf(Piece(ids[1])->transform()));
    harness.StepSeconds(0.1);
    EXPECT_EQ(Screen()->SelectedPiece(), -1);
    harness.Tap(board);
    harness.StepSeconds(InGameContent1::kTapFlySeconds + 0.1);
    EXPECT_TRUE(Piece(ids[1])->gameObject()->ActiveSelf());
    EXPECT_EQ(Screen()->CountItem(), before - 1);
}

// A piece lifted by a tap shows its place as a held piece does (the silhouette in Shape by Shape,
// the half-seen target in Special Mode, the question mark as it was in Hidden Shape), while it is
// lifted and while it flies there; put down again, the place looks as before.
TEST_P(ModeDragTest, PieceLiftedByATapShowsItsPlaceUntilPutDown) {
    // A point just inside the board's corner farthest from the place: a tap there flies the piece.
    const auto FarBoardCorner = [this](Vector2 place) {
        Engine::Vector3 corners[4];
        Engine::RectTransform::Of(Screen()->TargetPuzzle()->gameObject())->GetWorldCorners(corners);
        Vector2 centre{0, 0};
        std::vector<Vector2> points;
        for (const Engine::Vector3& corner : corners) {
            points.push_back(PlayScreenSpace::WorldToScreen(Screen()->gameObject(), corner));
            centre = centre + points.back() * 0.25f;
        }
        Vector2 far = centre;
        for (const Vector2& point : points) {
            const Vector2 inside = point + (centre - point) * 0.05f;
            if (Vector2::Distance(inside, place) > Vector2::Distance(far, place)) far = inside;
        }
        EXPECT_GT(Vector2::Distance(far, place), FitZonePixels());
        return far;
    };
    struct Look {
        bool seen;
        Engine::Color color;
    };
    const auto seen = [](Engine::UI::Image* target) {
        return target->gameObject()->ActiveSelf() && target->color().a > 0.0f;
    };
    const std::vector<int> ids = OfferedIds();
    Engine::UI::Image* target = Target(ids[0]);
    const Look before{seen(target), target->color()};
    Look lifted = before;
    if (GetParam().mode == Const::MODE_SBS) {
        lifted = {true, Engine::Color::Black().WithAlpha(ItemPuzzle::kSilhouetteAlpha)};
    } else if (GetParam().mode == Const::MODE_SPECIAL) {
        lifted = {true, before.color.WithAlpha(ItemPuzzle::kSpecialDragAlpha)};
    }
    const auto expectLook = [&](const Look& look, const char* when) {
        EXPECT_EQ(seen(target), look.seen) << when;
        if (look.seen) {
            EXPECT_EQ(target->color(), look.color) << when;
        }
    };

    Reveal(ids[0]);
    const Vector2 piece = ScreenOf(Piece(ids[0])->transform());
    harness.Tap(piece);
    harness.StepSeconds(0.1);
    ASSERT_EQ(Screen()->SelectedPiece(), ids[0]);
    expectLook(lifted, "lifted");
    harness.Tap(piece);
    harness.StepSeconds(0.1);
    ASSERT_EQ(Screen()->SelectedPiece(), -1);
    expectLook(before, "put down");

    // Lifted again and sent from the board's far corner: shown on the way, placed on arrival.
    harness.Tap(piece);
    harness.StepSeconds(0.1);
    harness.Tap(FarBoardCorner(ScreenOf(target->transform())));
    harness.StepFrames(1);
    expectLook(lifted, "flying");
    harness.StepSeconds(InGameContent1::kTapFlySeconds + 0.1);
    expectLook({true, Engine::Color::White()}, "placed");
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeDragTest, ::testing::Values(kOwl, kHouse, kPark), ModeName);

class ShapeByShapeDragTest : public PlayScreenTest {
protected:
    void SetUp() override {
        StartGame();
        ASSERT_NE(Open(kOwl), nullptr);
    }
};

TEST_F(ShapeByShapeDragTest, DropExactlyAtFitZoneSnaps_TheNextFloatMisses) {
    const int before = Screen()->CountItem();
    const float fit = GameManager::Ins()->FitZone();
    // The event is raised directly because a pointer position could not hit the limit exactly. The
    // distance is in FitZone's own unit, not in pixels. The limit itself still snaps, and
    // nextafter then gives the smallest float above it, which must miss, so the count stays at one
    // less than before.
    GameManager::OnPuzzlEndDrag.Raise(fit, 0, false, Target(0));
    EXPECT_EQ(Screen()->CountItem(), before - 1);
    GameManager::OnPuzzlEndDrag.Raise(std::nextafter(fit, 10.0f), 1, false, Target(1));
    EXPECT_EQ(Screen()->CountItem(), before - 1);
}

TEST_F(ShapeByShapeDragTest, DraggedPieceShowsItsPlaceAsAGrowingBlackSilhouette) {
    Lift(2);
    // The silhouette and the piece both grow over time, so their scales are compared once the
    // growth has ended.
    harness.StepSeconds(0.4);
    Engine::UI::Image* target = Target(2);
    EXPECT_TRUE(target->gameObject()->ActiveSelf());
    EXPECT_EQ(target->color(), Engine::Color::Black().WithAlpha(ItemPuzzle::kSilhouetteAlpha));
    EXPECT_NEAR(target->transform()->localScale().x, ItemPuzzle::kDragScale, 1e-3f);
    EXPECT_NEAR(Piece(2)->transform()->localScale().x, ItemPuzzle::kDragScale, 1e-3f);
    EXPECT_EQ(Piece(2)->gameObject()->Parent(), Screen()->gameObject()->FindChild("cloneZone"));
    // The piece follows the pointer with its pivot.
    harness.Move({1200, 500});
    const Vector2 at = ScreenOf(Piece(2)->transform());
    EXPECT_NEAR(at.x, 1200, 0.5f);
    EXPECT_NEAR(at.y, 500, 0.5f);
    // The release at 1200, 500 is a miss. The target must return to its resting state, inactive,
    // transparent and at scale 1, or the next drag would start from a grown silhouette.
    harness.Release();
    harness.StepSeconds(0.5);
    EXPECT_FALSE(target->gameObject()->ActiveSelf());
    EXPECT_EQ(target->color().a, 0.0f);
    EXPECT_NEAR(target->transform()->localScale().x, 1.0f, 1e-3f);
}

TEST_F(ShapeByShapeDragTest, MissedPieceKeepsTheLockUntilItIsBackInItsTrayPlace) {
    // The index has to be read before the drag, because the piece leaves the tray when it is
    // lifted.
    const int trayIndex = Piece(3)->gameObject()->GetSiblingIndex();
    DragTo(3, {1500, 200});
    EXPECT_FALSE(DragLock());
    harness.StepSeconds(0.3);  // shrunk, flying
    EXPECT_FALSE(DragLock());
    EXPECT_FALSE(InTray(3));
    // Another piece dragged meanwhile does not move, but its end is still resolved.
    const Vector2 start = ScreenOf(Piece(1)->transform());
    Lift(1);
    harness.Move({1400, 400});
    // Dragging is barred while piece 3 is on its way, so piece 1 stays put although the pointer
    // has moved far from it.
    EXPECT_NEAR(ScreenOf(Piece(1)->transform()).x, start.x, 0.5f);
    harness.Release();
    EXPECT_FALSE(DragLock());
    // The missed piece lands back where it came from in the tray.
    ASSERT_TRUE(harness.RunUntil([] { return InTray(3); }, 1));
    EXPECT_EQ(Piece(3)->gameObject()->GetSiblingIndex(), trayIndex);
    // The stored index must still be the one piece 3 came from, even though piece 1 was pressed
    // and dragged in between.
    EXPECT_EQ(Screen()->IdxPuzzle(), trayIndex);
    // The other drop resolves as a miss from the tray: it too flies in and ends the lock.
    harness.StepSeconds(0.8);
    EXPECT_TRUE(DragLock());
    EXPECT_TRUE(InTray(1));
    // Both drops were misses, so the five pieces are all still to be placed.
    EXPECT_EQ(Screen()->CountItem(), 5);
}

TEST_F(ShapeByShapeDragTest, DragAlongTheTrayScrollsIt_DragOffTheTrayLiftsThePiece) {
    Engine::RectTransform* content = Screen()->ScrollZone();
    const float top = content->anchoredPosition().y;
    const Vector2 from = GrabPoint(Piece(0));
    harness.Press(from);
    // The short first move runs along the tray, which settles the gesture as scrolling before the
    // long one; the piece is not lifted and its target stays hidden.
    harness.Move(from + Vector2{0, 40});
    harness.Move(from + Vector2{0, 300});
    harness.Release();
    // The pointer travels 300 pixels, but only a scroll of more than 100 is required, which leaves
    // room for the part of the gesture spent before scrolling starts and for the canvas scale.
    EXPECT_GT(content->anchoredPosition().y, top + 100);
    EXPECT_TRUE(InTray(0));
    EXPECT_TRUE(DragLock());
    EXPECT_FALSE(Target(0)->gameObject()->ActiveSelf());
    // Until then the pieces move along with the content, and a grab point computed for the next
    // lift would be out of date when pressed.
    harness.StepSeconds(2);  // the tray's glide ends

    Lift(1);
    EXPECT_FALSE(InTray(1));
    // Let go where it was lifted, away from its place, the piece misses and needs the following
    // time to shrink and fly back.
    harness.Release();
    harness.StepSeconds(0.6);
    EXPECT_TRUE(InTray(1));
}

class HiddenDragTest : public PlayScreenTest, public ::testing::WithParamInterface<PictureAt> {
protected:
    void SetUp() override {
        StartGame(ProgressWithSpecialOpen());
        ASSERT_NE(Open(GetParam()), nullptr);
    }
};

TEST_P(HiddenDragTest, MissedPieceStaysWhereDroppedAndCanBeDraggedAgain) {
    const int id = OfferedIds()[0];
    const Vector2 drop{1700, 250};
    DragTo(id, drop);
    EXPECT_TRUE(DragLock());  // resolved at once: no shrink, no flight
    EXPECT_FALSE(InTray(id));
    EXPECT_TRUE(Piece(id)->gameObject()->ActiveSelf());
    EXPECT_NEAR(ScreenOf(Piece(id)->transform()).x, drop.x, 0.5f);
    // The wait would reveal a delayed flight back to the tray: the piece must still be at the drop
    // point a second later.
    harness.StepSeconds(1);
    EXPECT_NEAR(ScreenOf(Piece(id)->transform()).y, drop.y, 0.5f);

    Place(id);
    EXPECT_FALSE(Piece(id)->gameObject()->ActiveSelf());
    EXPECT_EQ(Target(id)->sprite(), Piece(id)->sprite());
}

TEST_P(HiddenDragTest, PieceDroppedOffTheSafeAreaLandsOnItsEdge) {
    const Engine::Rect safe{150, 60, 1920 - 300, 1080 - 120};
    Engine::Screen::SetSafeArea(safe);
    harness.StepFrames(2);
    const int id = OfferedIds()[0];
    DragTo(id, {40, 20});
    const Vector2 at = ScreenOf(Piece(id)->transform());
    EXPECT_NEAR(at.x, safe.x, 0.5f);
    // The banner keeps its band above the safe area's bottom edge.
    EXPECT_NEAR(at.y, safe.y + QOR::Ads::AdsManager::ReservedBanner().height, 0.5f);
    DragTo(id, {1900, 1075});
    const Vector2 corner = ScreenOf(Piece(id)->transform());
    EXPECT_NEAR(corner.x, safe.xMax(), 0.5f);
    EXPECT_NEAR(corner.y, safe.yMax(), 0.5f);
}

// The banner along the bottom keeps its band: a piece dropped on it is lifted to the band's top,
// where the child can see it and take it again.
TEST_P(HiddenDragTest, PieceDroppedOnTheBannerLandsAboveIt) {
    const auto band = QOR::Ads::AdsManager::ReservedBanner();
    ASSERT_GT(band.height, 0.0f) << "the ad network stand-in's banner view is up";
    ASSERT_TRUE(band.bottom);
    const int id = OfferedIds()[0];
    DragTo(id, {900, band.height / 2});
    EXPECT_NEAR(ScreenOf(Piece(id)->transform()).y, band.height, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, HiddenDragTest, ::testing::Values(kHouse, kPark), ModeName);

TEST_F(PlayScreenTest, SpecialMode_TargetIsHalfSeenWhileMoved_GoneAfterAMiss_WholeAfterASnap) {
    StartGame(ProgressWithSpecialOpen());
    ASSERT_NE(Open(kPark), nullptr);
    Engine::UI::Image* target = Target(1);
    Lift(1);
    EXPECT_TRUE(target->gameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(target->color().a, ItemPuzzle::kSpecialDragAlpha);
    harness.Move({1700, 250});
    harness.Release();
    // After a miss in this mode the target's object stays active and only its alpha drops to 0,
    // whereas a Shape by Shape target is switched off. Whether the target can be seen must
    // therefore be read from the alpha, not from ActiveSelf.
    EXPECT_TRUE(target->gameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(target->color().a, 0.0f);
    Place(1);
    EXPECT_FLOAT_EQ(target->color().a, 1.0f);
    EXPECT_TRUE(target->gameObject()->ActiveSelf());
}

}  // namespace
