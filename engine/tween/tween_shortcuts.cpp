// The facility's constructors: one tween per animated property.
#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_pool.h"
#include "engine/tween/tweens.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"

namespace Engine {

// Reaches Tween's private constructor as its friend. It pairs the index with the slot's current
// generation, so the slot must be allocated first.
struct TweenAccess {
    static Tween Make(std::uint32_t index) {
        return Tween(index, TweenPool::Get().hot[index].generation);
    }
};

namespace {
// One bit per component, combined into the axes mask. kAll adds a fourth bit, which colours need
// for alpha; single-value properties use kX.
constexpr std::uint8_t kX = 1, kY = 2, kZ = 4, kXYZ = 7, kAll = 0xF;

// A new top-level tween of a kind on a target (null target: an inert tween that ends at once).
Tween Create(TweenKind kind, const Object* target, float duration, std::uint8_t axes = kAll) {
    TweenPool& pool = TweenPool::Get();
    const std::uint32_t index = pool.Allocate();
    // Take this reference only after Allocate, which may grow the vector and move its records.
    TweenHot& s = pool.hot[index];
    s.kind = kind;
    // A negative duration becomes 0, which also makes invDuration 0 and avoids a division by zero.
    s.SetDuration(std::max(0.0f, duration));
    s.axes = axes;
    // These kinds are marked as having a target even when it is null, so an empty handle stays
    // distinct from a kind that needs no target.
    if (kind != TweenKind::None && kind != TweenKind::Float && kind != TweenKind::Sequence) {
        s.Set(kTweenHasTarget, true);
        s.target = target ? target->handle() : Handle{};
        // Only a tween of some of its property's components reads the others back each frame.
        const std::uint8_t components = TweenComponents(kind);
        // With components 7, an axes mask of 1 is partial and 7 is not. The default kAll covers
        // whatever components the kind has, so it is never partial.
        s.Set(kTweenPartial, (axes & components) != components);
    }
    // The new tween must be the last entry: SetTo, NewestHot and NewestCold find it there.
    pool.active.push_back(index);
    return TweenAccess::Make(index);
}

// The handle is not used. At most four values fit in the record.
void SetTo(Tween, const float* values, int count) {
    // Called right after Create: the newest active entry is the tween just made.
    TweenPool& pool = TweenPool::Get();
    TweenHot& s = pool.hot[pool.active.back()];
    for (int i = 0; i < count; ++i) s.to[i] = values[i];
}

// Components outside axes still get a value in the record, but the mask keeps them from being
// written to the target.
Tween Vector(TweenKind kind, const Object* target, Vector3 to, float duration, std::uint8_t axes) {
    Tween tween = Create(kind, target, duration, axes);
    const float v[3] = {to.x, to.y, to.z};
    SetTo(tween, v, 3);
    return tween;
}

// A single value lives in component 0, hence the kX mask.
Tween Scalar(TweenKind kind, const Object* target, float to, float duration) {
    Tween tween = Create(kind, target, duration, kX);
    SetTo(tween, &to, 1);
    return tween;
}

Tween Colour(TweenKind kind, const Object* target, Color to, float duration) {
    Tween tween = Create(kind, target, duration);
    const float v[4] = {to.r, to.g, to.b, to.a};
    SetTo(tween, v, 4);
    return tween;
}

// The records of the tween just made (the newest active entry).
TweenHot& NewestHot() {
    TweenPool& pool = TweenPool::Get();
    return pool.hot[pool.active.back()];
}
TweenCold& NewestCold() {
    TweenPool& pool = TweenPool::Get();
    return *pool.cold[pool.active.back()];
}
}  // namespace

// Starts with no length; adding children, intervals or calls extends it.
Tween Tweens::Sequence() {
    return Create(TweenKind::Sequence, nullptr, 0);
}

// The tween has no value and no duration, so its delay is the whole wait and OnComplete makes the
// call. InsertCallback uses it with a delay of 0 and lets the sequence supply the time.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    Tween tween = Create(TweenKind::None, nullptr, 0);
    return tween.SetDelay(delay).SetUpdate(ignoreTimeScale).OnComplete(std::move(callback));
}

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    Tween tween = Create(TweenKind::Float, nullptr, duration);
    TweenHot& s = NewestHot();
    // There is no target to read a start value from, so the caller's value is stored here.
    s.from[0] = from;
    s.to[0] = to;
    NewestCold().onValue = std::move(onValue);
    return tween;
}

Tween Tweens::Move(Transform* t, Vector3 to, float d) {
    return Vector(TweenKind::Position, t, to, d, kXYZ);
}
Tween Tweens::MoveX(Transform* t, float to, float d) {
    // The zeros only fill the vector; with the kX mask, y and z keep what the target has.
    return Vector(TweenKind::Position, t, {to, 0, 0}, d, kX);
}
Tween Tweens::MoveY(Transform* t, float to, float d) {
    return Vector(TweenKind::Position, t, {0, to, 0}, d, kY);
}
Tween Tweens::LocalMove(Transform* t, Vector3 to, float d) {
    return Vector(TweenKind::LocalPosition, t, to, d, kXYZ);
}
Tween Tweens::LocalMoveX(Transform* t, float to, float d) {
    return Vector(TweenKind::LocalPosition, t, {to, 0, 0}, d, kX);
}
Tween Tweens::LocalMoveY(Transform* t, float to, float d) {
    return Vector(TweenKind::LocalPosition, t, {0, to, 0}, d, kY);
}
Tween Tweens::AnchorPos(RectTransform* t, Vector2 to, float d) {
    // The mask leaves out z, which a Vector2 does not supply.
    return Vector(TweenKind::AnchorPos, t, Vector3(to), d, kX | kY);
}
Tween Tweens::AnchorPosX(RectTransform* t, float to, float d) {
    return Vector(TweenKind::AnchorPos, t, {to, 0, 0}, d, kX);
}
Tween Tweens::AnchorPosY(RectTransform* t, float to, float d) {
    return Vector(TweenKind::AnchorPos, t, {0, to, 0}, d, kY);
}
Tween Tweens::Scale(Transform* t, Vector3 to, float d) {
    return Vector(TweenKind::Scale, t, to, d, kXYZ);
}
Tween Tweens::Scale(Transform* t, float to, float d) {
    return Vector(TweenKind::Scale, t, {to, to, to}, d, kXYZ);
}
Tween Tweens::ScaleX(Transform* t, float to, float d) {
    return Vector(TweenKind::Scale, t, {to, 0, 0}, d, kX);
}
Tween Tweens::ScaleY(Transform* t, float to, float d) {
    return Vector(TweenKind::Scale, t, {0, to, 0}, d, kY);
}
Tween Tweens::Rotate(Transform* t, Vector3 to, float d, RotateMode mode) {
    Tween tween = Vector(TweenKind::Rotation, t, to, d, kXYZ);
    // Kept in the cold record as a number: 0 for Fast, 1 for any other mode.
    NewestCold().param[0] = mode == RotateMode::Fast ? 0.0f : 1.0f;
    return tween;
}
Tween Tweens::LocalRotate(Transform* t, Vector3 to, float d, RotateMode mode) {
    Tween tween = Vector(TweenKind::LocalRotation, t, to, d, kXYZ);
    NewestCold().param[0] = mode == RotateMode::Fast ? 0.0f : 1.0f;
    return tween;
}
Tween Tweens::Fade(UI::Graphic* t, float to, float d) {
    // The alpha goal is stored as given, with no clamp to 0..1 here.
    return Scalar(TweenKind::GraphicAlpha, t, to, d);
}
Tween Tweens::Fade(CanvasGroup* t, float to, float d) {
    return Scalar(TweenKind::GroupAlpha, t, to, d);
}
Tween Tweens::Fade(SpriteRenderer* t, float to, float d) {
    return Scalar(TweenKind::SpriteAlpha, t, to, d);
}
Tween Tweens::ColorTo(UI::Graphic* t, Color to, float d) {
    return Colour(TweenKind::GraphicColor, t, to, d);
}
Tween Tweens::ColorTo(SpriteRenderer* t, Color to, float d) {
    return Colour(TweenKind::SpriteColor, t, to, d);
}
Tween Tweens::FillAmount(UI::Image* t, float to, float d) {
    return Scalar(TweenKind::Fill, t, to, d);
}
Tween Tweens::SizeDelta(RectTransform* t, Vector2 to, float d) {
    return Vector(TweenKind::SizeDelta, t, Vector3(to), d, kX | kY);
}
Tween Tweens::OrthoSize(Camera* t, float to, float d) {
    return Scalar(TweenKind::OrthoSize, t, to, d);
}

// Animates a count of characters from 0 to the length of the text, with the full text kept in the
// cold record.
Tween Tweens::TypeText(UI::Text* t, std::string text, float d) {
    Tween tween = Create(TweenKind::TypeText, t, d, kX);
    TweenHot& s = NewestHot();
    std::size_t points = 0;
    // Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. "née"
    // has four bytes but counts as 3, so a multi-byte character advances the count once.
    for (const char c : text) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    s.from[0] = 0;
    s.to[0] = static_cast<float>(points);
    // Replaces the default OutQuad so that characters appear at an even pace; a later SetEase can
    // still change it.
    s.ease = Ease::Linear;
    // Moved last, because the count above reads the text.
    NewestCold().text = std::move(text);
    return tween;
}

Tween Tweens::Jump(Transform* t, Vector3 to, float power, int numJumps, float d, bool local) {
    Tween tween = Vector(local ? TweenKind::LocalJump : TweenKind::Jump, t, to, d, kXYZ);
    TweenCold& s = NewestCold();
    s.param[0] = power;
    // At least one jump: 0 or a negative count becomes 1.
    s.param[1] = static_cast<float>(std::max(1, numJumps));
    return tween;
}

Tween Tweens::ShakePosition(Transform* t, float d, Vector3 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    // For this kind the end value holds the strength on each axis, not a destination.
    Tween tween = Vector(TweenKind::Shake, t, strength, d, kXYZ);
    TweenCold& s = NewestCold();
    s.param[0] = fadeOut ? 1.0f : 0.0f;
    s.param[1] = snapping ? 1.0f : 0.0f;
    s.param[2] = std::clamp(randomness, 0.0f, 180.0f);
    // Turns a rate per second into a total for the whole duration, at least 1: a vibrato of 10
    // over 0.5 seconds gives 5, and a duration of 0 gives 1.
    s.param[3] = std::max(1.0f, static_cast<float>(vibrato) * std::max(0.0f, d));
    // Drawn once for each shake, so two made with the same arguments do not share a fixed seed.
    s.seed = Random::NextUInt();
    // Time runs evenly unless the caller sets another ease on the returned handle.
    NewestHot().ease = Ease::Linear;
    return tween;
}

}  // namespace Engine
