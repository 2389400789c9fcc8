// The play screen's tap-to-place, for a child who cannot drag yet: a tap on a piece lifts it (it
// grows a little and wiggles), a tap on the board then sends it to its place. A tap within the
// snap distance of the place snaps it there at once, as a drop would; a tap elsewhere on the
// board flies it there first. Drags keep working as before and both can be used in one picture.
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/manager/game_manager.h"
#include "game/screens/drag_lock.h"
#include "game/screens/in_game_content1.h"
#include "game/screens/item_puzzle.h"
#include "game/screens/screen_space.h"

namespace {

bool TapToPlaceOn() {
    const GameManager* game = GameManager::Ins();
    return !game || game->TapToPlace();
}

}  // namespace

void InGameContent1::SelectPiece(int id_) {
    if (!TapToPlaceOn() || m_completing || !DragLock::IsOpen()) return;
    Engine::UI::Image* piece = PieceAt(id_);
    if (!piece || m_placed[static_cast<std::size_t>(id_)]) return;
    const bool again = id_ == m_selected;
    DeselectPiece();
    if (again) return;
    m_selected = id_;
    Engine::Transform* lifted = piece->transform();
    m_selectedScale = lifted->localScale();
    if (GameManager::ReducedMotion()) {
        // Calm motion: the lifted piece only grows a little, at once.
        lifted->SetLocalScale(m_selectedScale * kTapLiftScale);
        return;
    }
    Engine::Tweens::Scale(lifted, m_selectedScale * kTapLiftScale, kTapLiftSeconds);
    lifted->SetLocalEulerAngles({0, 0, -kTapWiggleDegrees});
    Engine::Tweens::LocalRotate(lifted, {0, 0, kTapWiggleDegrees}, kTapWiggleSeconds)
        .SetEase(Engine::Ease::InOutSine)
        .SetLoops(-1, Engine::LoopType::Yoyo);
    if (ItemPuzzle* item = piece->GetComponent<ItemPuzzle>()) item->ShowPlace();
}

void InGameContent1::DeselectPiece() {
    const int id_ = m_selected;
    Engine::UI::Image* piece = LetGoOfSelected();
    if (!piece || m_placed[static_cast<std::size_t>(id_)]) return;
    if (ItemPuzzle* item = piece->GetComponent<ItemPuzzle>()) item->HidePlace();
}

Engine::UI::Image* InGameContent1::LetGoOfSelected() {
    Engine::UI::Image* piece = PieceAt(m_selected);
    m_selected = -1;
    if (!piece) return nullptr;
    Engine::Transform* lifted = piece->transform();
    Engine::Tweens::Kill(lifted);
    lifted->SetLocalEulerAngles({0, 0, 0});
    lifted->SetLocalScale(m_selectedScale);
    return piece;
}

void InGameContent1::PlaceSelectedAt(Engine::Vector2 screen) {
    const int id_ = m_selected;
    Engine::UI::Image* piece = PieceAt(id_);
    const ItemPuzzle* item = piece ? piece->GetComponent<ItemPuzzle>() : nullptr;
    Engine::UI::Image* target = item ? item->TargetImg() : nullptr;
    if (!target || !DragLock::IsOpen() || m_completing) return;
    // The place stays shown while the piece flies to it.
    LetGoOfSelected();
    const Engine::Vector3 place = target->transform()->position();
    const Engine::Vector3 tap = PlayScreenSpace::ScreenToWorld(gameObject(), screen, place.z);
    const float fitZone =
        GameManager::Ins() ? GameManager::Ins()->FitZone() : GameManager::kDefaultFitZone;
    const bool hidden = item->Hidden();
    // Calm motion: no flight; the piece fades in on its place.
    if (Engine::Vector2::Distance(tap.xy(), place.xy()) <= fitZone ||
        GameManager::ReducedMotion()) {
        Snap(id_, piece, target, hidden);
        return;
    }
    // In flight it belongs to no drag: the lock keeps other pieces still until it lands.
    DragLock::Set(false);
    Engine::GameObject* object = piece->gameObject();
    if (Engine::GameObject* layer = cloneZone.Get()) object->SetParent(layer, true);
    const Engine::ObjectRef<InGameContent1> self(this);
    const Engine::ObjectRef<Engine::UI::Image> flying(piece);
    const Engine::ObjectRef<Engine::UI::Image> place_(target);
    Engine::Tweens::Scale(object->transform(), 1.0f, kTapFlySeconds);
    Engine::Tweens::Move(object->transform(), place, kTapFlySeconds)
        .OnComplete([self, flying, place_, id_, hidden] {
            if (!self || !flying || !place_) return;
            if (self->m_placed[static_cast<std::size_t>(id_)]) return;
            self->Snap(id_, flying.Get(), place_.Get(), hidden);
        });
}
