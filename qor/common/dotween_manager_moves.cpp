// DOTweenManager: moves, jumps, rotations, shakes, anchored positions, the camera, free values,
// kills and the presets.
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/animation_curve.h"
#include "engine/ui/camera.h"
#include "engine/ui/rect_transform.h"
#include "qor/common/dotween_helpers.h"
#include "qor/common/dotween_manager.h"

namespace QOR::Common {
namespace {

using DOTweenDetail::DurationFor;
using DOTweenDetail::Timed;
using Engine::Tween;
using Engine::Tweens;
using Engine::Vector2;
using Engine::Vector3;

// The same isLocal flag must choose both where a position is read and which tween follows. For an
// unrotated, unscaled parent at x = 10, a child at local x = 2 reads as 2 here with isLocal and as
// 12 without it, so mixing the spaces would give a wrong distance.
Vector3 PositionOf(const Engine::Transform& trans, bool isLocal) {
    return isLocal ? trans.localPosition() : trans.position();
}

// Writing with the flag that PositionOf was read with lets the single-axis overloads read a
// position, replace one component and put the rest back unchanged.
void SetPositionOf(Engine::Transform& trans, Vector3 position, bool isLocal) {
    if (isLocal) {
        trans.SetLocalPosition(position);
    } else {
        trans.SetPosition(position);
    }
}

}  // namespace

// ---- moves ----

Tween DOTweenManager::TweenMoveTime(Engine::Transform* trans, Vector3 to, float duration,
                                    bool isLocal, bool isUsingUnscaleTime) const {
    // A null target gives back a default-constructed Tween, so a caller that chains on the result
    // must expect one that drives nothing.
    if (!trans) return {};
    Tween tween =
        isLocal ? Tweens::LocalMove(trans, to, duration) : Tweens::Move(trans, to, duration);
    return Timed(tween, isUsingUnscaleTime);
}

// The transform is placed at start during this call, not when the tween first updates, and the
// overload without a start does the rest.
Tween DOTweenManager::TweenMoveTime(Engine::Transform* trans, Vector3 start, Vector3 to,
                                    float duration, bool isLocal, bool isUsingUnscaleTime) const {
    // The overload called below checks for null too, but SetPositionOf dereferences trans before
    // control gets there.
    if (!trans) return {};
    SetPositionOf(*trans, start, isLocal);
    return TweenMoveTime(trans, to, duration, isLocal, isUsingUnscaleTime);
}

// Turns a speed into a duration once, from where the transform stands now. If something else moves
// it afterwards, the duration is not worked out again.
Tween DOTweenManager::TweenMoveVelocity(Engine::Transform* trans, Vector3 to, float velocity,
                                        bool isLocal, bool isUsingUnscaleTime) const {
    if (!trans) return {};
    // Straight-line distance over all three axes: from (0, 0, 0) to (3, 4, 0) it is 5.
    const float distance = Vector3::Distance(PositionOf(*trans, isLocal), to);
    return TweenMoveTime(trans, to, DurationFor(distance, velocity), isLocal, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveVelocity(Engine::Transform* trans, Vector3 start, Vector3 to,
                                        float velocity, bool isLocal,
                                        bool isUsingUnscaleTime) const {
    if (!trans) return {};
    // Must come before the distance is measured. With the transform at x = 100, start at 0 and to
    // at 10, the duration is then based on 10 units; in the other order it would be based on 90.
    SetPositionOf(*trans, start, isLocal);
    return TweenMoveVelocity(trans, to, velocity, isLocal, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveVelocityX(Engine::Transform* trans, float to, float velocity,
                                         bool isLocal, bool isUsingUnscaleTime) const {
    if (!trans) return {};
    // Only the gap along x sets the duration, however far away the transform is on y or z. The gap
    // is passed with its sign: going from 2 to 5 hands over -3.
    const float duration = DurationFor(PositionOf(*trans, isLocal).x - to, velocity);
    Tween tween =
        isLocal ? Tweens::LocalMoveX(trans, to, duration) : Tweens::MoveX(trans, to, duration);
    // The tween is built here rather than through TweenMoveTime, so the time-scale choice has to
    // be applied here as well.
    return Timed(tween, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveVelocityX(Engine::Transform* trans, float start, float to,
                                         float velocity, bool isLocal,
                                         bool isUsingUnscaleTime) const {
    if (!trans) return {};
    // The whole position is read first so that y and z go back as they were; only x is replaced by
    // start.
    Vector3 position = PositionOf(*trans, isLocal);
    position.x = start;
    SetPositionOf(*trans, position, isLocal);
    return TweenMoveVelocityX(trans, to, velocity, isLocal, isUsingUnscaleTime);
}

// Works as TweenMoveVelocityX does, with the gap along y alone deciding the duration.
Tween DOTweenManager::TweenMoveVelocityY(Engine::Transform* trans, float to, float velocity,
                                         bool isLocal, bool isUsingUnscaleTime) const {
    if (!trans) return {};
    const float duration = DurationFor(PositionOf(*trans, isLocal).y - to, velocity);
    Tween tween =
        isLocal ? Tweens::LocalMoveY(trans, to, duration) : Tweens::MoveY(trans, to, duration);
    return Timed(tween, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveVelocityY(Engine::Transform* trans, float start, float to,
                                         float velocity, bool isLocal,
                                         bool isUsingUnscaleTime) const {
    if (!trans) return {};
    Vector3 position = PositionOf(*trans, isLocal);
    position.y = start;
    // The start has to be written before delegating, because the other overload reads the current
    // y to work out the duration.
    SetPositionOf(*trans, position, isLocal);
    return TweenMoveVelocityY(trans, to, velocity, isLocal, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenJumpTime(Engine::Transform* trans, Vector3 to, float jumpPower,
                                    int numJump, float duration, bool isLocal,
                                    bool isUsingUnscaleTime) const {
    if (!trans) return {};
    // Unlike the moves, there is no separate call for each space: isLocal is passed on as an
    // argument of the jump itself.
    return Timed(Tweens::Jump(trans, to, jumpPower, numJump, duration, isLocal),
                 isUsingUnscaleTime);
}

Tween DOTweenManager::TweenJumpTime(Engine::Transform* trans, Vector3 start, Vector3 to,
                                    float jumpPower, int numJump, float duration, bool isLocal,
                                    bool isUsingUnscaleTime) const {
    if (!trans) return {};
    trans->SetPosition(start);
    return TweenJumpTime(trans, to, jumpPower, numJump, duration, isLocal, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenJumpVelocity(Engine::Transform* trans, Vector3 to, float jumpPower,
                                        int numJump, float velocity, bool isLocal,
                                        bool isUsingUnscaleTime) const {
    if (!trans) return {};
    const float duration = DurationFor(Vector3::Distance(trans->position(), to), velocity);
    return TweenJumpTime(trans, to, jumpPower, numJump, duration, isLocal, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenJumpVelocity(Engine::Transform* trans, Vector3 start, Vector3 to,
                                        float jumpPower, int numJump, float velocity, bool isLocal,
                                        bool isUsingUnscaleTime) const {
    if (!trans) return {};
    trans->SetPosition(start);
    return TweenJumpVelocity(trans, to, jumpPower, numJump, velocity, isLocal, isUsingUnscaleTime);
}

// Here the vector holds Euler angles, not a point, and mode is handed on untouched to whichever
// rotation tween isLocal picks.
Tween DOTweenManager::TweenRotate(Engine::Transform* trans, Vector3 to, float duration,
                                  Engine::RotateMode mode, bool isLocal,
                                  bool isUsingUnscaleTime) const {
    if (!trans) return {};
    Tween tween = isLocal ? Tweens::LocalRotate(trans, to, duration, mode)
                          : Tweens::Rotate(trans, to, duration, mode);
    return Timed(tween, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenRotate(Engine::Transform* trans, Vector3 start, Vector3 to,
                                  float duration, Engine::RotateMode mode, bool isLocal,
                                  bool isUsingUnscaleTime) const {
    if (!trans) return {};
    // The starting angles must be set in the space the tween will run in, otherwise a rotated
    // parent would make it begin from a different orientation than start.
    if (isLocal) {
        trans->SetLocalEulerAngles(start);
    } else {
        trans->SetEulerAngles(start);
    }
    return TweenRotate(trans, to, duration, mode, isLocal, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenShake(Engine::Transform* trans, float duration, Vector3 strength,
                                 int vibrato, float randomness, bool snapping, bool fadeOut,
                                 bool isUsingUnscaleTime) const {
    if (!trans) return {};
    return Timed(
        Tweens::ShakePosition(trans, duration, strength, vibrato, randomness, snapping, fadeOut),
        isUsingUnscaleTime);
}

// ---- anchored positions ----

Tween DOTweenManager::TweenMoveAnchorTime(Engine::RectTransform* rectTrans, Vector2 to,
                                          float duration, bool isUsingUnscaleTime) const {
    // Anchored positions are two-dimensional and relative to the anchors, so this family has no
    // isLocal flag.
    if (!rectTrans) return {};
    return Timed(Tweens::AnchorPos(rectTrans, to, duration), isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorTime(Engine::RectTransform* rectTrans, Vector2 start,
                                          Vector2 to, float duration,
                                          bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    // The element shows at start at once, even if the returned tween gets going later.
    rectTrans->SetAnchoredPosition(start);
    return TweenMoveAnchorTime(rectTrans, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorVelocity(Engine::RectTransform* rectTrans, Vector2 to,
                                              float velocity, bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    // Both axes count: from (0, 0) to (30, 40) the distance is 50, and the time overload receives
    // the duration derived from it.
    const float distance = Vector2::Distance(rectTrans->anchoredPosition(), to);
    return TweenMoveAnchorTime(rectTrans, to, DurationFor(distance, velocity), isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorVelocity(Engine::RectTransform* rectTrans, Vector2 start,
                                              Vector2 to, float velocity,
                                              bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    // Placed first so that the overload below measures from start and not from wherever the
    // element was.
    rectTrans->SetAnchoredPosition(start);
    return TweenMoveAnchorVelocity(rectTrans, to, velocity, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorTimeX(Engine::RectTransform* rectTrans, float to,
                                           float duration, bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    return Timed(Tweens::AnchorPosX(rectTrans, to, duration), isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorTimeX(Engine::RectTransform* rectTrans, float start, float to,
                                           float duration, bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    // The current y is read back into the new value, so a running layout offset on that axis
    // survives while x snaps to start.
    rectTrans->SetAnchoredPosition({start, rectTrans->anchoredPosition().y});
    return TweenMoveAnchorTimeX(rectTrans, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorTimeY(Engine::RectTransform* rectTrans, float to,
                                           float duration, bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    return Timed(Tweens::AnchorPosY(rectTrans, to, duration), isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorTimeY(Engine::RectTransform* rectTrans, float start, float to,
                                           float duration, bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    // Mirror of the x case: x is kept and only y is replaced.
    rectTrans->SetAnchoredPosition({rectTrans->anchoredPosition().x, start});
    return TweenMoveAnchorTimeY(rectTrans, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorVelocityX(Engine::RectTransform* rectTrans, float to,
                                               float velocity, bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    // Only the horizontal gap matters, so an element at (0, 500) heading for x = 100 gets its
    // duration from -100 and the 500 plays no part.
    const float duration = DurationFor(rectTrans->anchoredPosition().x - to, velocity);
    return TweenMoveAnchorTimeX(rectTrans, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorVelocityX(Engine::RectTransform* rectTrans, float start,
                                               float to, float velocity,
                                               bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    // Moving x to start before delegating makes the duration come from start to to; y is carried
    // over unchanged.
    rectTrans->SetAnchoredPosition({start, rectTrans->anchoredPosition().y});
    return TweenMoveAnchorVelocityX(rectTrans, to, velocity, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorVelocityY(Engine::RectTransform* rectTrans, float to,
                                               float velocity, bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    // The vertical gap alone decides the duration, taken from the anchored position at the time of
    // the call.
    const float duration = DurationFor(rectTrans->anchoredPosition().y - to, velocity);
    return TweenMoveAnchorTimeY(rectTrans, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenMoveAnchorVelocityY(Engine::RectTransform* rectTrans, float start,
                                               float to, float velocity,
                                               bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    // As with x, start must be in place before the velocity overload reads the position.
    rectTrans->SetAnchoredPosition({rectTrans->anchoredPosition().x, start});
    return TweenMoveAnchorVelocityY(rectTrans, to, velocity, isUsingUnscaleTime);
}

// ---- camera ----

Tween DOTweenManager::TweenOrthoCameraSize(Engine::Camera* camera, float to, float duration,
                                           bool isUsingUnscaleTime) const {
    if (!camera) return {};
    return Timed(Tweens::OrthoSize(camera, to, duration), isUsingUnscaleTime);
}

Tween DOTweenManager::TweenOrthoCameraSizeVelocity(Engine::Camera* camera, float to, float velocity,
                                                   bool isUsingUnscaleTime) const {
    if (!camera) return {};
    // Velocity here is a rate of change of the orthographic size, not of the camera's position:
    // zooming from 5 to 8 passes a gap of -3.
    const float duration = DurationFor(camera->orthographicSize() - to, velocity);
    return TweenOrthoCameraSize(camera, to, duration, isUsingUnscaleTime);
}

// ---- calls, free values, easing, kills ----

Tween DOTweenManager::TweenDelay(float delayTime, std::function<void()> callback,
                                 bool isUsingUnscaleTime) const {
    // DelayedCall takes the time-scale flag itself, so the result does not go through Timed as the
    // moves do.
    return Tweens::DelayedCall(delayTime, std::move(callback), isUsingUnscaleTime);
}

// Has no target object and no time-scale parameter, so its caller gets the tween just as
// Tweens::Float made it. The callback is moved into the lambda because it has to live on after
// this method returns.
Tween DOTweenManager::TweenFloatTime(float from, float to, float duration,
                                     std::function<void(float)> onUpdate) const {
    return Tweens::Float(from, to, duration, [onUpdate = std::move(onUpdate)](float value) {
        // Calling an empty std::function throws, so a tween started without a listener must skip
        // the call on each update.
        if (onUpdate) onUpdate(value);
    });
}

Tween DOTweenManager::TweenFloatVelocity(float from, float to, float velocity,
                                         std::function<void(float)> onUpdate) const {
    // The signed gap is enough for the duration, and the callback is moved along to
    // TweenFloatTime, which wraps it.
    return TweenFloatTime(from, to, DurationFor(from - to, velocity), std::move(onUpdate));
}

// Creates no tween: it is a plain calculation for callers that keep their own clock. With from =
// 10 and to = 20, an eased value of 0.25 gives 12.5. The result is not clamped, so an ease that
// reaches 1.1 gives 21, beyond to.
float DOTweenManager::TweenEasedValue(float from, float to, float lifetimePercentage,
                                      Engine::Ease ease) const {
    return from + (to - from) * Engine::EaseValue(ease, lifetimePercentage);
}

// The curve takes the place of the named ease, and its output is used as the fraction of the way.
// The result meets from and to exactly only where the curve yields 0 and 1; at 0.5, going from 10
// to 20, it is 15.
float DOTweenManager::TweenEasedValue(float from, float to, float lifetimePercentage,
                                      const Engine::AnimationCurve& curve) const {
    return from + (to - from) * curve.Evaluate(lifetimePercentage);
}

void DOTweenManager::KillTween(Tween tween) const {
    // Handles that are no longer active are left alone, so killing the same tween twice does no
    // further work.
    if (!tween.IsActive()) return;
    tween.Pause();
    tween.Kill(false);
}

// Takes no target or handle, so it reaches beyond the tweens this manager has handed out; code
// elsewhere that is waiting on a tween is affected too.
void DOTweenManager::KillAllTween() const {
    Tweens::KillAll(false);
}

// ---- presets ----

Tween DOTweenManager::ScaleToShow(Engine::GameObject* obj) const {
    if (!obj) return {};
    // The target is scale one whatever the object's scale was before, so an object that normally
    // rests at another size will not get it back.
    Tween tween = TweenScaleTime(obj->transform(), Vector3::Zero(), Vector3::One(), 0.4f, false);
    // OutBack runs past the end value before settling, which makes the object swell slightly above
    // full size and then ease back.
    tween.SetEase(Engine::Ease::OutBack);
    return tween;
}

Tween DOTweenManager::ScaleToHide(Engine::GameObject* obj) const {
    if (!obj) return {};
    // Ends at scale zero without deactivating the object; a caller that wants it inactive has to
    // do that when the tween completes.
    Tween tween = TweenScaleTime(obj->transform(), Vector3::One(), Vector3::Zero(), 0.4f, false);
    // InBack first pulls away from the target, so the object grows a little before it shrinks.
    tween.SetEase(Engine::Ease::InBack);
    return tween;
}

Tween DOTweenManager::ShakeFail(Engine::Transform* trans) const {
    if (!trans) return {};
    Tween sequence = Tweens::Sequence();
    // The middle step gets 0.2 s because it sweeps 30 degrees, from 15 to -15, while the outer
    // steps cover 15 degrees in 0.1 s each. When starting upright, the average speed is thus 150
    // degrees per second throughout, and the whole shake lasts 0.4 s. It finishes at zero local
    // rotation on all axes, so an earlier tilt is not restored.
    sequence.Append(Tweens::LocalRotate(trans, {0, 0, 15}, 0.1f, Engine::RotateMode::Fast))
        .Append(Tweens::LocalRotate(trans, {0, 0, -15}, 0.2f, Engine::RotateMode::Fast))
        .Append(Tweens::LocalRotate(trans, {0, 0, 0}, 0.1f, Engine::RotateMode::Fast));
    return sequence;
}

// The returned tween covers only the 0.2 s growth. The shrink is a second tween started when the
// growth completes, and onComplete runs after that one, about 0.3 s from the start.
Tween DOTweenManager::ScaleConfirm(Engine::Transform* trans,
                                   std::function<void()> onComplete) const {
    if (!trans) return {};
    // The transform may be destroyed while the growth plays, so the callback holds a checked
    // reference rather than the raw pointer.
    Engine::ObjectRef<Engine::Transform> target(trans);
    Tween grow = Tweens::Scale(trans, Vector3{1.2f, 1.2f, 1.2f}, 0.2f);
    grow.OnComplete([target, onComplete = std::move(onComplete)] {
        // With the transform gone there is nothing to shrink, and onComplete is not run either;
        // callers must not depend on it for cleanup.
        if (!target) return;
        // The inner lambda takes its own copy of onComplete, since it can run after the outer one
        // and its captures are gone.
        Tweens::Scale(target.Get(), Vector3::One(), 0.1f).OnComplete([onComplete] {
            if (onComplete) onComplete();
        });
    });
    return grow;
}

Tween DOTweenManager::JumpTo(Engine::Transform* trans, Vector3 to) const {
    // Fixed settings: power 3, one jump, half a second, world space and scaled time. A null trans
    // is caught by TweenJumpTime.
    return TweenJumpTime(trans, to, 3, 1, 0.5f, false, false);
}

Tween DOTweenManager::FallToGroundAnim(Engine::Transform* trans) const {
    if (!trans) return {};
    // Earlier tweens on this transform are removed first, so that a scale animation still running
    // does not compete with the squash. This is not limited to scaling: a move targeting the same
    // transform stops as well.
    Tweens::Kill(trans, false);
    Tween sequence = Tweens::Sequence();
    // Wide and flat first (1.1 by 0.9), then narrow and tall (0.9 by 1.1), then back to scale one,
    // 0.25 s in all. The first step begins at whatever scale the transform has now.
    sequence.Append(Tweens::Scale(trans, Vector3{1.1f, 0.9f, 1}, 0.1f))
        .Append(Tweens::Scale(trans, Vector3{0.9f, 1.1f, 1}, 0.1f))
        .Append(Tweens::Scale(trans, Vector3::One(), 0.05f));
    return sequence;
}

}  // namespace QOR::Common
