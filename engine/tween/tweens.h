#pragma once
// The tweening facility: creates tweens, runs them once per frame in the Tweens phase, kills
// them by handle or by target. Capacity is reserved up front (SetCapacity; 500 tweens and 50
// sequences by default) and ended tweens are recycled, so a steady frame allocates nothing;
// needing more grows the pool with one warning. The target of a tween is the object it animates
// (a Transform, an Image, a CanvasGroup...); once it is destroyed the tween ends quietly, with no
// callbacks. Kill(target) ends the top-level tweens of that target (tweens inside sequences
// belong to their sequence).
// Move/Rotate/Jump take world space unless named Local; AnchorPos works on a RectTransform's
// anchored position; Fade and Color work on any Graphic (Image, Text, particles).
// Jump: the position eases from start to end while the height follows `numJumps` parabolic hops
// of height `power` (applied on y); the ease shapes the horizontal progress.
// Shake: `vibrato` shakes per second in random directions (spread by `randomness` degrees, seeded
// from Engine::Random), `strength` units (fading out over the duration when asked), ending where
// it began.
// Rotate: in Fast mode the shortest way round (at most 180 degrees), FastBeyond360 as given.
// Thread safety: main thread only.

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace Engine {

class Object;
class Transform;
class RectTransform;
namespace UI {
class Graphic;
class Image;
class Text;
}  // namespace UI
class CanvasGroup;
class SpriteRenderer;
class Camera;

enum class RotateMode { Fast, FastBeyond360 };

class Tweens {
public:
    /// Reserves room for this many tweens and sequences (never shrinks).
    static void SetCapacity(int tweens, int sequences);
    /// Slots reserved now (free and used).
    static int Capacity();
    /// Tweens running (top-level ones and those inside sequences).
    static int ActiveCount();
    /// Registers the facility's update in the frame's Tweens phase and kills every tween.
    static void Install();
    /// Removes the frame hook.
    static void Uninstall();
    /// Advances every tween (the frame hook calls it with the frame's deltas).
    static void Update(double deltaTime, double unscaledDeltaTime);

    /// Ends the top-level tweens of a target; returns how many.
    static int Kill(const Object* target, bool complete = false);
    /// Ends every tween; returns how many.
    static int KillAll(bool complete = false);
    /// Pauses the tweens of a target.
    static int Pause(const Object* target);
    /// Resumes the tweens of a target.
    static int Play(const Object* target);
    /// How many top-level tweens animate the target.
    static int CountOf(const Object* target);

    /// An empty sequence.
    static Tween Sequence();
    /// Calls `callback` after `delay` seconds (real time when asked).
    static Tween DelayedCall(float delay, std::function<void()> callback,
                             bool ignoreTimeScale = false);
    /// A free value from `from` to `to`, handed to `onValue` after each change.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);

    /// World position.
    static Tween Move(Transform* target, Vector3 to, float duration);
    /// World x only.
    static Tween MoveX(Transform* target, float to, float duration);
    /// World y only.
    static Tween MoveY(Transform* target, float to, float duration);
    /// Local position (a RectTransform's anchored position and z).
    static Tween LocalMove(Transform* target, Vector3 to, float duration);
    /// Local x only.
    static Tween LocalMoveX(Transform* target, float to, float duration);
    /// Local y only.
    static Tween LocalMoveY(Transform* target, float to, float duration);
    /// Anchored position.
    static Tween AnchorPos(RectTransform* target, Vector2 to, float duration);
    /// Anchored x only.
    static Tween AnchorPosX(RectTransform* target, float to, float duration);
    /// Anchored y only.
    static Tween AnchorPosY(RectTransform* target, float to, float duration);
    /// Local scale.
    static Tween Scale(Transform* target, Vector3 to, float duration);
    /// Uniform local scale.
    static Tween Scale(Transform* target, float to, float duration);
    /// Local scale x only.
    static Tween ScaleX(Transform* target, float to, float duration);
    /// Local scale y only.
    static Tween ScaleY(Transform* target, float to, float duration);
    /// World rotation (Euler degrees; z turns).
    static Tween Rotate(Transform* target, Vector3 to, float duration,
                        RotateMode mode = RotateMode::Fast);
    /// Local rotation.
    static Tween LocalRotate(Transform* target, Vector3 to, float duration,
                             RotateMode mode = RotateMode::Fast);
    /// Alpha of a graphic's colour.
    static Tween Fade(UI::Graphic* target, float to, float duration);
    /// Alpha of a canvas group.
    static Tween Fade(CanvasGroup* target, float to, float duration);
    /// Alpha of a sprite renderer's colour.
    static Tween Fade(SpriteRenderer* target, float to, float duration);
    /// Colour of a graphic (four components).
    static Tween ColorTo(UI::Graphic* target, Color to, float duration);
    /// Colour of a sprite renderer.
    static Tween ColorTo(SpriteRenderer* target, Color to, float duration);
    /// Fill amount of an image.
    static Tween FillAmount(UI::Image* target, float to, float duration);
    /// Size delta of a RectTransform.
    static Tween SizeDelta(RectTransform* target, Vector2 to, float duration);
    /// Types `text` into a Text letter by letter (UTF-8 code points, Linear).
    static Tween TypeText(UI::Text* target, std::string text, float duration);
    /// Orthographic size of a camera.
    static Tween OrthoSize(Camera* target, float to, float duration);
    /// Jumps to `to` (world space, or local when asked).
    static Tween Jump(Transform* target, Vector3 to, float power, int numJumps, float duration,
                      bool local = false);
    /// Shakes the local position.
    static Tween ShakePosition(Transform* target, float duration, Vector3 strength,
                               int vibrato = 10, float randomness = 90, bool snapping = false,
                               bool fadeOut = true);
};

}  // namespace Engine
