// The play screen's side of a piece's drag: lifting, following the pointer, and the drop.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/manager/game_manager.h"
#include "game/manager/sound_manager.h"
#include "game/screens/drag_lock.h"
#include "game/screens/in_game_content1.h"
#include "game/screens/item_puzzle.h"
#include "game/screens/screen_space.h"
#include "game/screens/tray_layout.h"
#include "qor/common/alpha_hit.h"

Engine::UI::Image* InGameContent1::PieceAt(int id_) const {
    if (id_ < 0 || id_ >= static_cast<int>(m_listPicturePuzzle.size())) return nullptr;
    return m_listPicturePuzzle[static_cast<std::size_t>(id_)].Get();
}

void InGameContent1::GetBeginDragPuzzle(int id_) {
    Engine::UI::Image* piece = PieceAt(id_);
    Engine::GameObject* layer = cloneZone.Get();
    if (!piece || !layer) return;
    // A piece lifted by a tap and then dragged is the drag's from here on, its place look too.
    if (m_selected == id_) {
        LetGoOfSelected();
    } else {
        DeselectPiece();
    }
    Engine::GameObject* object = piece->gameObject();
    // A piece from the tray remembers its tray position, so a miss brings it back there.
    const bool fromTray = m_scrollZone && object->Parent() == m_scrollZone->gameObject();
    const int trayIndex = object->GetSiblingIndex();
    object->SetParent(layer, true);
    // Out of the tray pieces may lie over one another: only their drawn parts take the pointer.
    piece->SetAlphaHitTestMinimumThreshold(QOR::Common::AlphaHit::kThreshold);
    object->transform()->SetPosition(PlayScreenSpace::PointerWorldPosition(gameObject()));
    idxPuzzle = fromTray ? trayIndex : object->GetSiblingIndex();
    // The tray shows pieces smaller than their places; a hidden piece, which has no grow of its
    // own, takes its board size as it is lifted.
    const ItemPuzzle* item = object->GetComponent<ItemPuzzle>();
    if (item && item->Hidden()) {
        Engine::Tweens::Scale(object->transform(), 1.0f, ItemPuzzle::kShrinkSeconds);
    }
}

void InGameContent1::GetDragPuzzle(int id_, const Engine::PointerEventData& /*data*/) {
    Engine::UI::Image* piece = PieceAt(id_);
    if (!piece) return;
    piece->transform()->SetPosition(PlayScreenSpace::PointerWorldPosition(gameObject()));
}

void InGameContent1::GetEndDragPos(float distance_, int id_, bool hidden,
                                   Engine::UI::Image* targetImg) {
    Engine::UI::Image* piece = PieceAt(id_);
    if (!piece || m_placed[static_cast<std::size_t>(id_)]) {
        // A second end for a placed piece (it was grabbed again during its shrink): counted once.
        DragLock::Set(true);
        return;
    }
    const float fitZone =
        GameManager::Ins() ? GameManager::Ins()->FitZone() : GameManager::kDefaultFitZone;
    if (distance_ <= fitZone && targetImg) {
        Snap(id_, piece, targetImg, hidden);
        return;
    }
    if (hidden) {
        piece->gameObject()->SetActive(true);
        DragLock::Set(true);
        return;
    }
    FlyBack(piece);
}

void InGameContent1::Snap(int id_, Engine::UI::Image* piece, Engine::UI::Image* target,
                          bool hidden) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SFXType::Snap);
    const bool calm = GameManager::ReducedMotion();
    if (Engine::ParticleSystem* star = calm ? nullptr : starConfetti.Get()) {
        // The star sits over the place on screen, whatever space the board is laid out in.
        star->transform()->SetPosition(target->transform()->position());
        star->gameObject()->SetAsLastSibling();
        star->Play();
    }
    if (id_ == m_selected) LetGoOfSelected();
    ShowPlaced(id_, piece, target);
    if (calm) {
        // Calm motion: the piece fades in on its place instead of a burst of stars.
        target->SetAlpha(0.0f);
        Engine::Tweens::Fade(target, 1.0f, kCalmFadeSeconds);
    }
    // The last piece is recorded with the picture; until then every snap is kept at once.
    if (countItem > 0) KeepProgress();
    if (countItem <= 0) OnCompleteJigsaw(hidden);
    DragLock::Set(true);
}

void InGameContent1::ShowPlaced(int id_, Engine::UI::Image* piece, Engine::UI::Image* target) {
    m_placed[static_cast<std::size_t>(id_)] = true;
    piece->gameObject()->SetActive(false);
    target->SetSprite(piece->sprite());
    target->SetColor(Engine::Color::White());
    target->gameObject()->SetActive(true);
    --countItem;
}

void InGameContent1::FlyBack(Engine::UI::Image* piece) {
    Engine::Transform* moving = piece->transform();
    Engine::Tweens::Kill(moving);
    piece->gameObject()->SetParent(gameObject(), true);
    Engine::UI::ScrollRect* tray = scrollView.Get();
    if (!tray) {
        ReturnToTray(piece);
        return;
    }
    const Engine::ObjectRef<InGameContent1> self(this);
    const Engine::ObjectRef<Engine::UI::Image> flying(piece);
    Engine::Tweens::Move(moving, tray->transform()->position(), kFlyBackSeconds)
        .OnComplete([self, flying] {
            if (self && flying) self->ReturnToTray(flying.Get());
        });
    // It shrinks to its tray size on the way, so it lands without a jump.
    if (const auto* layout = m_scrollZone ? m_scrollZone->GetComponent<TrayLayout>() : nullptr) {
        const float scale =
            layout->ShownScaleFor(Engine::RectTransform::Of(piece->gameObject())->Size()) *
            (m_scrollZone ? m_scrollZone->lossyScale().x : 1.0f) /
            std::max(1e-6f, gameObject()->transform()->lossyScale().x);
        Engine::Tweens::Scale(moving, scale, kFlyBackSeconds);
    }
}

void InGameContent1::ReturnToTray(Engine::UI::Image* piece) {
    Engine::GameObject* object = piece->gameObject();
    if (Engine::RectTransform* zone = m_scrollZone.Get()) {
        object->SetParent(zone->gameObject(), false);
        object->SetSiblingIndex(idxPuzzle);
        // In the tray a piece's whole cell takes the pointer: small fingers need the room.
        piece->SetAlphaHitTestMinimumThreshold(0.0f);
        if (auto* layout = zone->GetComponent<TrayLayout>()) layout->Layout();
    }
    object->SetActive(true);
    DragLock::Set(true);
}
