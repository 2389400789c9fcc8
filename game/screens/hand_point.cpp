/*
 * Drives a looping pointer animation as a chain of delayed calls and tweens in which each step
 * starts the next from its completion. MoveHandIngame(true) schedules OnMoveHand, which fixes both
 * ends of one cycle, waits and passes to FadeIn; that picks Glide or TapHere, and both lead back
 * to OnMoveHand. The work in flight is held by clicked, by m_wait and by tweens on the image and
 * its transform, so disarming has to stop all four.
 */
#include "game/screens/hand_point.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/manager/game_manager.h"

HandPoint::HandPoint(Engine::UI::Image* picture_, Engine::RectTransform* puzzleScrollIngame_,
                     Engine::RectTransform* mainPictureIngame_)
    : picture(picture_),
      puzzleScrollIngame(puzzleScrollIngame_),
      mainPictureIngame(mainPictureIngame_) {}

void HandPoint::Awake() {
    if (!s_instance) s_instance = this;
}

void HandPoint::SetPicture(Engine::UI::Image* image) {
    picture = Engine::ObjectRef<Engine::UI::Image>(image);
}

void HandPoint::MoveHandIngame(bool enable) {
    if (enable) {
        // Only the pending start is replaced, not a running cycle; the play screen disarms on a
        // press before it arms again on the release.
        clicked.Kill();
        clicked = RealTimeCall(kIdleSeconds, &HandPoint::OnMoveHand);
        return;
    }
    if (Engine::UI::Image* image = picture.Get()) image->gameObject()->SetActive(false);
    StopCycle();
    clicked.Kill();
}

void HandPoint::StopCycle() {
    m_wait.Kill();
    if (Engine::UI::Image* image = picture.Get()) {
        // Fades are tweens of the image, glides and presses tweens of its transform, so both
        // targets must be killed to break the chain.
        Engine::Tweens::Kill(image);
        Engine::Tweens::Kill(image->transform());
    }
}

void HandPoint::OnMoveHand() {
    Engine::UI::Image* image = picture.Get();
    if (!image || !puzzleScrollIngame || !mainPictureIngame) return;
    Engine::Vector3 start = puzzleScrollIngame->localPosition();
    m_glideEnd = mainPictureIngame->localPosition();
    const Engine::Transform* space = image->transform()->parent();
    // A route comes in world positions, while the hand is moved by local position, so both ends
    // are converted to its parent's space.
    if (const auto route = routeOf ? routeOf() : std::nullopt; route && space) {
        start = space->InverseTransformPoint(route->from);
        m_glideEnd = space->InverseTransformPoint(route->to);
    }
    image->gameObject()->SetActive(true);
    image->transform()->SetLocalPosition(start);
    // A cycle killed in the middle of a press leaves the hand shrunk, so each cycle starts at full
    // scale.
    image->transform()->SetLocalScale({1, 1, 1});
    m_wait = RealTimeCall(kWaitSeconds, &HandPoint::FadeIn);
}

Engine::Tween HandPoint::RealTimeCall(float seconds, void (HandPoint::*step)()) {
    const Engine::ObjectRef<HandPoint> self(this);
    return Engine::Tweens::DelayedCall(
        seconds,
        [self, step] {
            if (self) (self.Get()->*step)();
        },
        true);
}

void HandPoint::FadeIn() {
    // Read anew in every cycle, so a changed setting takes effect without arming again.
    const CornerSettings corner = GameManager::CurrentCorner();
    if (corner.tapToPlace || corner.reducedMotion) {
        TapHere(false);
        return;
    }
    Glide();
}

void HandPoint::TapHere(bool atBoard) {
    Engine::UI::Image* image = picture.Get();
    if (!image || !mainPictureIngame) return;
    // On the first pass OnMoveHand has already put the hand at the start; the jump to the other
    // end happens after the fade-out.
    if (atBoard) image->transform()->SetLocalPosition(m_glideEnd);
    image->SetAlpha(0.0f);
    Engine::ObjectRef<HandPoint> self(this);
    Engine::Tweens::Fade(image, 1.0f, kFadeSeconds).OnComplete([self, atBoard] {
        if (!self || !self->picture) return;
        self->Press(self->picture.Get()).OnComplete([self, atBoard] {
            if (!self || !self->picture) return;
            Engine::Tweens::Fade(self->picture.Get(), 0.0f, kFadeSeconds)
                .OnComplete([self, atBoard] {
                    if (!self) return;
                    if (atBoard) {
                        self->OnMoveHand();
                    } else {
                        self->TapHere(true);
                    }
                });
        });
    });
}

// One tap: in and out; with calm motion the hand is only held there as long.
Engine::Tween HandPoint::Press(Engine::UI::Image* hand) {
    // A fade from 1 to 1 shows nothing but lasts as long as a press, so the completion chain keeps
    // its timing.
    if (GameManager::ReducedMotion()) return Engine::Tweens::Fade(hand, 1.0f, kPressSeconds);
    Engine::Transform* transform = hand->transform();
    // Two loops of 0.15 s: down to 0.8, then back to 1.
    return Engine::Tweens::Scale(transform, kPressScale, kPressSeconds / 2)
        .SetLoops(2, Engine::LoopType::Yoyo);
}

void HandPoint::Glide() {
    Engine::UI::Image* image = picture.Get();
    if (!image || !mainPictureIngame) return;
    image->SetAlpha(0.0f);
    Engine::ObjectRef<HandPoint> self(this);
    Engine::Tweens::Fade(image, 1.0f, kFadeSeconds).OnComplete([self] {
        if (!self || !self->picture || !self->mainPictureIngame) return;
        Engine::UI::Image* hand = self->picture.Get();
        Engine::Tweens::LocalMove(hand->transform(), self->m_glideEnd, kGlideSeconds)
            .OnComplete([self] {
                if (!self || !self->picture) return;
                Engine::Tweens::Fade(self->picture.Get(), 0.0f, kFadeSeconds).OnComplete([self] {
                    if (self) self->OnMoveHand();
                });
            });
    });
}

void HandPoint::OnDisable() {
    // Scheduled steps test whether the hand exists, not whether it is enabled, so they are stopped
    // here.
    MoveHandIngame(false);
}

void HandPoint::OnCloned(const Engine::CloneMap& map) {
    map.Remap(picture);
    map.Remap(puzzleScrollIngame);
    map.Remap(mainPictureIngame);
    clicked = {};
    m_wait = {};
    routeOf = nullptr;  // a copy never calls into its original's screen
}
