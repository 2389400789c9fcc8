/*
 * Turns pointer events on one puzzle piece into either a scroll of its tray or a drag of the
 * piece. OnBeginDrag makes that choice once and keeps it in m_role until OnEndDrag. A piece drag
 * shows and grows the target, then reports through the GameManager events; apart from the pull
 * back on screen, the piece is not moved here. Ending a drag closes DragLock, and nothing in this
 * class opens it again. AssignTarget must come first, as most steps need the target.
 */
#include "game/screens/item_puzzle.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/screens/contrast_silhouette.h"
#include "game/screens/drag_lock.h"
#include "game/screens/in_game_content1.h"
#include "game/screens/screen_fitters.h"
#include "game/screens/screen_space.h"

namespace {

constexpr int kPrimaryPointer = 0;

}  // namespace

// The question mark replaces the target's picture only for a hidden piece that is not special. The
// id and both flags are stored even when the target is null.
void ItemPuzzle::AssignTarget(Engine::UI::Image* tareget_, int id_, bool _hidden, bool _special) {
    targetImg = Engine::ObjectRef<Engine::UI::Image>(tareget_);
    id = id_;
    hidden = _hidden;
    special = _special;
    if (!hidden || special || !tareget_) return;
    const GUIManager* navigator = GUIManager::instance();
    if (navigator && navigator->QuestionImg()) {
        tareget_->SetSprite(navigator->QuestionImg());
    } else {
        Engine::Log::Warning("ItemPuzzle: no question-mark image; target " +
                             tareget_->gameObject()->Name() + " keeps its picture");
    }
}

float ItemPuzzle::DistanceToTarget() const {
    const Engine::UI::Image* target = targetImg.Get();
    // Infinity lies beyond any finite snap distance, so a piece without a target cannot count as
    // near its place.
    if (!target) return INFINITY;
    const Engine::Vector3 p = transform()->position();
    const Engine::Vector3 t = target->transform()->position();
    return Engine::Vector2::Distance(p.xy(), t.xy());
}

void ItemPuzzle::KeepOnScreen() {
    Engine::Transform* self = transform();
    const Engine::Vector3 world = self->position();
    // One screen point is taken first; each edge move changes one world coordinate only.
    const Engine::Vector2 screen = PlayScreenSpace::WorldToScreen(gameObject(), world);
    // Off the banner too: a piece left under it could not be seen, and a tap there is the ad's.
    const Engine::Rect safe = SafeAreaFitter::RoomOf(/*keepClearOfBanner=*/true);
    Engine::Vector3 placed = world;
    const auto worldOf = [&](Engine::Vector2 point) {
        return PlayScreenSpace::ScreenToWorld(gameObject(), point, world.z);
    };
    // All four tests use the point taken at the start, so a piece past a corner is corrected on
    // both axes. With xMax at 1080, a piece at screen x 1100 gets the world x of 1080 and keeps
    // its y.
    if (screen.x > safe.xMax()) placed.x = worldOf({safe.xMax(), screen.y}).x;
    if (screen.x < safe.x) placed.x = worldOf({safe.x, screen.y}).x;
    if (screen.y > safe.yMax()) placed.y = worldOf({screen.x, safe.yMax()}).y;
    if (screen.y < safe.y) placed.y = worldOf({screen.x, safe.y}).y;
    if (!(placed == world)) self->SetPosition(placed);
}

void ItemPuzzle::ShowPlace() {
    Engine::UI::Image* target = targetImg.Get();
    if (!target) return;
    if (special) {
        target->SetAlpha(kSpecialDragAlpha);
        target->gameObject()->SetActive(true);
        return;
    }
    if (hidden) return;
    target->SetColor(Engine::Color::Black().WithAlpha(kSilhouetteAlpha));
    target->gameObject()->SetActive(true);
}

// A special target is only made transparent and its object stays active; a hidden piece's target
// is left as it is.
void ItemPuzzle::HidePlace() {
    Engine::UI::Image* target = targetImg.Get();
    if (!target) return;
    if (special) {
        target->SetAlpha(0.0f);
        return;
    }
    if (hidden) return;
    target->SetAlpha(0.0f);
    target->gameObject()->SetActive(false);
}

// Looked up at each use, because a piece can change parents; null means it is not inside a tray.
Engine::UI::ScrollRect* ItemPuzzle::TrayOf() const {
    Engine::GameObject* parent = gameObject()->Parent();
    return parent ? parent->GetComponentInParent<Engine::UI::ScrollRect>() : nullptr;
}

// Compares the movement since the press along both axes. In a vertical tray, a move of (10, 30)
// scrolls and (30, 10) drags the piece; a tie such as (20, 20) also goes to the piece.
bool ItemPuzzle::RunsAlongTray(const Engine::UI::ScrollRect& tray,
                               const Engine::PointerEventData& data) const {
    const Engine::Vector2 moved = data.position - data.pressPosition;
    const float along = tray.vertical() ? std::abs(moved.y) : std::abs(moved.x);
    const float across = tray.vertical() ? std::abs(moved.x) : std::abs(moved.y);
    return along > across;
}

void ItemPuzzle::OnInitializePotentialDrag(Engine::PointerEventData& data) {
    // A touch on a piece stops the tray's glide, as a touch on the tray itself does.
    if (data.pointerId != kPrimaryPointer) return;
    if (Engine::UI::ScrollRect* tray = TrayOf()) tray->OnInitializePotentialDrag(data);
}

void ItemPuzzle::OnBeginDrag(Engine::PointerEventData& data) {
    // Another finger, even on this very piece, leaves the primary pointer's drag alone.
    if (data.pointerId != kPrimaryPointer) return;
    m_role = DragRole::None;
    Engine::UI::ScrollRect* tray = TrayOf();
    if (tray && RunsAlongTray(*tray, data)) {
        m_role = DragRole::Tray;
        tray->OnBeginDrag(data);
        return;
    }
    // The role is taken even while the lock is closed, so that OnEndDrag still resolves this drag.
    m_role = DragRole::Piece;
    if (DragLock::IsOpen()) BeginPieceDrag();
}

void ItemPuzzle::BeginPieceDrag() {
    Engine::UI::Image* target = targetImg.Get();
    if (!target) return;
    Engine::Transform* targetTransform = target->transform();
    if (!hidden) {
        // Starts the growth from 1 each time, whatever scale an interrupted drag left on the
        // target.
        targetTransform->SetLocalScale(Engine::Vector3::One());
        ShowSilhouette(*target);
        // The tween may start after the piece is gone, so the callback holds a checked reference
        // instead of this.
        Engine::ObjectRef<ItemPuzzle> self(this);
        Engine::Tweens::Scale(targetTransform, kDragScale, kGrowSeconds).OnStart([self] {
            if (self) Engine::Tweens::Scale(self->transform(), kDragScale, kGrowSeconds);
        });
    }
    target->gameObject()->SetActive(true);
    GameManager::OnPuzzleBeginDrag.Raise(id);
}

// The place shows the piece's shape: a dark shade, or with strong outlines the striped
// silhouette with its rim. The place takes the piece's own sprite back when the piece snaps.
void ItemPuzzle::ShowSilhouette(Engine::UI::Image& target) const {
    const auto* piece = GetComponent<Engine::UI::Image>();
    const std::shared_ptr<Engine::Sprite> strong =
        piece && GameManager::CurrentCorner().highContrast ? ContrastSilhouette::Of(piece->sprite())
                                                           : nullptr;
    if (strong) {
        target.SetSprite(strong);
        // White leaves the striped sprite's own colours untinted.
        target.SetColor(Engine::Color::White());
        return;
    }
    if (piece) target.SetSprite(piece->sprite());
    target.SetColor(Engine::Color::Black().WithAlpha(kSilhouetteAlpha));
}

void ItemPuzzle::OnDrag(Engine::PointerEventData& data) {
    if (data.pointerId != kPrimaryPointer) return;
    if (m_role == DragRole::Tray) {
        if (Engine::UI::ScrollRect* tray = TrayOf()) tray->OnDrag(data);
        return;
    }
    if (m_role != DragRole::Piece || !DragLock::IsOpen()) return;
    if (special && targetImg) targetImg->SetAlpha(kSpecialDragAlpha);
    GameManager::OnPuzzleDrag.Raise(id, data);
}

void ItemPuzzle::OnEndDrag(Engine::PointerEventData& data) {
    if (data.pointerId != kPrimaryPointer) return;
    // The role is copied and cleared first, so an end without a matching begin finds None and does
    // nothing.
    const DragRole role = m_role;
    m_role = DragRole::None;
    if (role == DragRole::Tray) {
        if (Engine::UI::ScrollRect* tray = TrayOf()) tray->OnEndDrag(data);
        return;
    }
    if (role == DragRole::Piece) EndPieceDrag();
}

void ItemPuzzle::EndPieceDrag() {
    // No lock test here: a drag that began while locked is still resolved from where it is.
    DragLock::Set(false);
    // Comes before RaiseEnd, so the distance is measured from the corrected position.
    KeepOnScreen();
    Engine::UI::Image* target = targetImg.Get();
    if (special && target) target->SetAlpha(0.0f);
    // A hidden piece's target was never grown, so there is no shrink to wait for and the end is
    // raised at once.
    if (hidden || !target) {
        RaiseEnd();
        return;
    }
    // The grow of a short drag may still run; it would fight the shrink and could leave the
    // target (the snapped picture) at 1.2, so both scales are taken over here.
    Engine::Tweens::Kill(target);
    Engine::Tweens::Kill(target->transform());
    Engine::Tweens::Kill(transform());
    Engine::ObjectRef<ItemPuzzle> self(this);
    Engine::Tweens::Scale(target->transform(), 1.0f, kShrinkSeconds)
        .OnStart([self] {
            if (self) Engine::Tweens::Scale(self->transform(), 1.0f, kShrinkSeconds);
        })
        .OnComplete([self] {
            if (!self) return;
            // The target is hidden before RaiseEnd. In the other order, a listener that shows the
            // target on a snap would have its work undone.
            if (Engine::UI::Image* shrunk = self->targetImg.Get()) {
                shrunk->SetAlpha(0.0f);
                shrunk->gameObject()->SetActive(false);
            }
            self->RaiseEnd();
        });
}

void ItemPuzzle::OnPointerClick(Engine::PointerEventData& data) {
    if (data.pointerId != kPrimaryPointer) return;
    if (InGameContent1* screen = InGameContent1::instance()) screen->SelectPiece(id);
}

void ItemPuzzle::RaiseEnd() {
    GameManager::OnPuzzlEndDrag.Raise(DistanceToTarget(), id, hidden, targetImg.Get());
}

void ItemPuzzle::OnBecameVisible() {
    Engine::Log::Info("Visible");
}

void ItemPuzzle::OnBecameInvisible() {
    Engine::Log::Info("Invisible");
}

void ItemPuzzle::OnCloned(const Engine::CloneMap& map) {
    map.Remap(targetImg);
    // A copy made in the middle of a drag has no gesture of its own to finish.
    m_role = DragRole::None;
}
