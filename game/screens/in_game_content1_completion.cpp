// The play screen's ways out: the completion sequence after the last snap, and back.
#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/manager/sound_manager.h"
#include "game/panel/reward_panel.h"
#include "game/panel/success_panel.h"
#include "game/screens/background_ui.h"
#include "game/screens/hand_point.h"
#include "game/screens/in_game_content1.h"
#include "game/screens/in_mode_content.h"
#include "game/screens/topic_menu_content.h"

namespace {

// Top of the bounce: the board swells to this, then settles at one of the two smaller end scales
// below. Calm motion skips it and scales straight to the end value.
constexpr float kPeakScale = 1.4f;
constexpr float kWideEndScale = 0.8f;    // Hidden Shape and Special Mode boards
constexpr float kSquareEndScale = 1.2f;  // Shape by Shape boards

// A tween is tied to the component it was started on (a transform for moves and scales, an image
// for fades), so every component is tried, then the children are walked in the same way. An empty
// object is accepted.
void KillTweensUnder(Engine::GameObject* object) {
    if (!object) return;
    for (int i = 0; i < object->ComponentCount(); ++i)
        Engine::Tweens::Kill(object->GetComponentAt(i));
    for (int i = 0; i < object->ChildCount(); ++i) KillTweensUnder(object->GetChild(i));
}

}  // namespace

void InGameContent1::OnCompleteJigsaw(bool hidden) {
    // The flag goes up before anything else, so a second call neither reports nor speaks again,
    // and GetBackScreen already refuses during the wait before the board moves.
    if (m_completing) return;
    m_completing = true;
    const Engine::UI::Image* source = m_picturePuzzlePb.Get();
    // The event carries the template object's name, while UpdateData records the picture under its
    // sprite's name.
    if (FirebaseManager* analytics = FirebaseManager::Instance(); analytics && source) {
        analytics->CompletePicture(source->gameObject()->Name());
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySFX(SFXType::Win);
        sound->SpeakName(ProgressName());
    }
    SetHeaderButtonsInteractable(false);
    StartRoutine(CompletionSequence(hidden));
}

void InGameContent1::SetHeaderButtonsInteractable(bool interactable) {
    BackgroundUI* header = backgroundUI.Get();
    if (!header) return;
    if (Engine::UI::Button* back = header->backBtn()) back->SetInteractable(interactable);
    if (Engine::UI::Button* settings = header->settingBtn())
        settings->SetInteractable(interactable);
}

Engine::Routine InGameContent1::CompletionSequence(bool hidden) {
    co_await Engine::WaitForSecondsRealtime(kCompletionWait);
    // Fetched after the wait rather than before it, because the board can be gone by then.
    Engine::UI::Image* board = m_targetPuzzle.Get();
    if (!board) co_return;
    GUIManager* navigator = GUIManager::instance();
    // Keeping the world placement avoids a visible jump. The move to zero below is in the parent's
    // local space, so it depends on this new parent.
    if (navigator && navigator->Canvas()) board->gameObject()->SetParent(navigator->Canvas(), true);
    if (Engine::GameObject* overlay = blackLockAction.Get()) overlay->SetActive(true);
    Engine::Transform* boardTransform = board->transform();
    // The tween callbacks can fire after this screen is destroyed; the reference then tests false,
    // where a captured `this` would dangle.
    const Engine::ObjectRef<InGameContent1> self(this);
    const float endScale = hidden ? kWideEndScale : kSquareEndScale;
    if (GameManager::ReducedMotion()) {
        // Calm motion: the finished picture glides to the centre and grows, without a bounce.
        Engine::Tweens::Scale(boardTransform, endScale, kCompletionMove);
        Engine::Tweens::LocalMove(boardTransform, {0, 0, 0}, kCompletionMove).OnComplete([self] {
            if (self) self->FinishCompletion();
        });
        co_return;
    }
    // The move alone decides when the sequence finishes. The two scale steps take 0.5 + 0.5 = 1
    // second, the same as the move. With steps of 0.7 the second would have 0.4 seconds left when
    // FinishCompletion stops the board's tweens, so change these durations together.
    Engine::Tweens::LocalMove(boardTransform, {0, 0, 0}, kCompletionMove)
        .OnStart([boardTransform = Engine::ObjectRef<Engine::Transform>(boardTransform), endScale] {
            if (!boardTransform) return;
            Engine::Tweens::Scale(boardTransform.Get(), kPeakScale, kCompletionScaleStep)
                .SetEase(Engine::Ease::OutBack)
                .OnComplete([boardTransform, endScale] {
                    if (boardTransform) {
                        Engine::Tweens::Scale(boardTransform.Get(), endScale, kCompletionScaleStep);
                    }
                });
        })
        .OnComplete([self] {
            if (self) self->FinishCompletion();
        });
}

void InGameContent1::FinishCompletion() {
    OpenSuccessPanel();
    if (Engine::UI::Image* board = m_targetPuzzle.Get()) {
        // The sequence moved the board out to the canvas; back under the screen, it goes away
        // together with it.
        board->gameObject()->SetParent(gameObject(), true);
    }
    UpdateData();
    // After the record, so a mission met by this very picture is found.
    if (RewardPanel* reward = PanelOf<RewardPanel>(Const::REWARD_PANEL))
        reward->RenderRewardPanel();
}

void InGameContent1::OpenSuccessPanel() {
    // The code below and the rest of FinishCompletion still use this object, so the sequence
    // relies on the destruction not happening within this call.
    Engine::Destroy(gameObject());
    if (SuccessPanel* success = PanelOf<SuccessPanel>(Const::SUCCESS_PANEL)) {
        // The preview holds the finished picture; the board's own sprite is only its backdrop
        // in Hidden Shape and Special Mode.
        success->AssignItem(pictureSample ? pictureSample.Get() : m_targetPuzzle.Get());
        success->EnableNextBtn(true);
    } else {
        Engine::Log::Warning("InGameContent1: no success panel; back to the picture list");
        ReturnToPictureList();
    }
    StopOwnTweens();
    if (HandPoint* hand = handPoint.Get()) hand->MoveHandIngame(false);
}

void InGameContent1::StopOwnTweens() {
    // Only this screen's tweens end: animations of other screens keep running.
    KillTweensUnder(gameObject());
    // The board normally hangs under the canvas at this point, out of reach of the walk above.
    if (Engine::UI::Image* board = m_targetPuzzle.Get()) KillTweensUnder(board->gameObject());
}

void InGameContent1::UpdateData() {
    DataManager* data = DataManager::instance();
    if (!SP_VERIFY(data,
                   "InGameContent1 completed a picture with no DataManager to record it: "
                   "the game scene needs a DataManager, whose first frame runs before "
                   "any picture is played")) {
        return;
    }
    const Engine::UI::Image* source = m_picturePuzzlePb.Get();
    std::vector<std::string>* done = CurItemTopic();
    if (!source || !source->sprite() || !done) {
        Engine::Log::Warning(
            "InGameContent1: the picture cannot be recorded (no template or mode)");
        return;
    }
    const std::string& name = source->sprite()->name();
    // Forgotten before the duplicate check, so replaying a picture that is already done also drops
    // its half-done entry.
    HalfDonePictures::Forget(PlayMode(), name);
    // A name enters the progress list once; a repeat leaves without saving, as nothing changed.
    if (std::find(done->begin(), done->end(), name) != done->end()) return;
    done->push_back(name);
    data->SaveItem(Const::ITEM_STORAGE);
}

void InGameContent1::GetBackScreen() {
    if (m_completing) {
        // The board is lifted out of the screen then; the header's back is off for the same
        // reason, and a back key must not leave the picture behind.
        Engine::Log::Info("InGameContent1: back ignored while the picture is being completed");
        return;
    }
    // Nothing is saved here, since each snap before the last has already stored the placed pieces.
    ReturnToPictureList();
    Engine::Destroy(gameObject());
}

void InGameContent1::ReturnToPictureList() {
    GUIManager* navigator = GUIManager::instance();
    InModeContent* list = InModeContent::instance();
    if (!navigator || !list) return;
    TopicMenuContent* menu = TopicMenuContent::instance();
    // The topic menu is optional and passed as null when absent, whereas without a navigator or
    // picture list no switch takes place.
    navigator->ChangeModeScreen(menu ? menu->gameObject() : nullptr, list->gameObject());
    list->gameObject()->SetActive(true);
}
