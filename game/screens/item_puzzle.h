#pragma once
// ItemPuzzle: the component on every piece in the play screen's tray. It hears the pointer's
// drag steps and does the piece's own part of a drag: the look of its target on the board (a
// black silhouette growing to 1.2 in Shape by Shape, the target at half alpha in Special Mode),
// the piece's scale, keeping the piece on screen and measuring its distance to the target. It
// raises the game events OnPuzzleBeginDrag, OnPuzzleDrag and OnPuzzlEndDrag, which the play screen
// handles. Begin and move steps react only while the drag lock (GameManager::DragIngame) is true;
// the end step always runs and sets the lock false until the play screen has resolved the drop.
//
// Pointers: only the primary pointer (pointerId 0) drags a piece; every step of another finger is
// ignored. A drag that starts on a piece still in the tray and runs mostly along the tray's
// scrolling axis scrolls the tray instead (every step of that drag goes to the scroll view), so a
// child can scroll over the pieces; a drag towards the board lifts the piece.
// A tap without a drag asks the play screen to lift the piece for tap-to-place; while lifted its
// place shows as during a drag (ShowPlace), without the grow.
// Logs "Visible" and "Invisible" when its graphic comes into and leaves the screen.
// Thread safety: main thread only.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace Engine::UI {
class Image;
class ScrollRect;
}  // namespace Engine::UI

class ItemPuzzle : public Engine::Cloneable<ItemPuzzle>,
                   public Engine::IInitializePotentialDragHandler,
                   public Engine::IBeginDragHandler,
                   public Engine::IDragHandler,
                   public Engine::IEndDragHandler,
                   public Engine::IPointerClickHandler,
                   public Engine::IVisibilityHandler {
public:
    /// Alpha of the Shape by Shape silhouette while a piece is dragged.
    static constexpr float kSilhouetteAlpha = 0.7f;
    /// Scale of the silhouette and of the piece while dragged.
    static constexpr float kDragScale = 1.2f;
    /// Seconds of the grow at the start of a drag.
    static constexpr float kGrowSeconds = 0.3f;
    /// Seconds of the shrink back at the end of a drag.
    static constexpr float kShrinkSeconds = 0.2f;
    /// Alpha of a Special Mode target while its piece moves.
    static constexpr float kSpecialDragAlpha = 0.5f;

    /// Stores the target, the id and the two flags; a Hidden Shape piece (hidden and not special)
    /// also gives its target the question-mark sprite.
    void AssignTarget(Engine::UI::Image* tareget_, int id_, bool _hidden, bool _special);

    /// The target on the board.
    Engine::UI::Image* TargetImg() const { return targetImg.Get(); }
    /// The board child index (the piece's index in the play screen's piece list).
    int Id() const { return id; }
    /// Hidden Shape or Special Mode piece.
    bool Hidden() const { return hidden; }
    /// Special Mode piece.
    bool Special() const { return special; }
    /// The flat world distance between the piece and its target (z ignored).
    float DistanceToTarget() const;
    /// Moves the piece onto the nearest edge of the screen's safe area when its position lies
    /// outside it.
    void KeepOnScreen();
    /// While the piece is lifted by a tap: shows its place as a drag does (the silhouette in
    /// Shape by Shape, the half-seen target in Special Mode; a question mark already shows).
    void ShowPlace();
    /// The piece put down again unplaced: its place looks as it did before the lift.
    void HidePlace();

    void OnInitializePotentialDrag(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;
    /// A tap (no drag) lifts the piece for tap-to-place, or puts it down again.
    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    // Who the current drag belongs to: nobody (another finger), the piece, or the tray.
    enum class DragRole { None, Piece, Tray };

    Engine::UI::ScrollRect* TrayOf() const;
    bool RunsAlongTray(const Engine::UI::ScrollRect& tray,
                       const Engine::PointerEventData& data) const;
    void BeginPieceDrag();
    void ShowSilhouette(Engine::UI::Image& target) const;
    void EndPieceDrag();
    void RaiseEnd();

    Engine::ObjectRef<Engine::UI::Image> targetImg;
    int id = -1;
    bool hidden = false;
    bool special = false;
    DragRole m_role = DragRole::None;
};
