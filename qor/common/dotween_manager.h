#pragma once
// QOR::Common::DOTweenManager: one-stop value animations over the engine's tweening facility.
// Each operation starts one tween for one property and returns its handle, so callers add
// easing, callbacks or chaining. "Time" variants take a duration, "Velocity" variants a speed in
// units per second of the animated quantity (duration = distance / speed); the overloads with a
// `start` set the start value first. `isUsingUnscaleTime` runs a tween on real time, ignoring the
// time scale; `isLocal` takes positions and rotations in the parent's space.
// A speed that is not above 0 gives a zero-length tween (the value jumps to `to` on the next
// tween update) with a warning; a null target gives an inactive handle.
// The class is the data asset "Dotween manager" (no fields of its own), loaded on the first
// Instance() and kept as the process-wide instance. The tweening facility itself is installed by
// the engine start-up (Tweens::Install); Setup only reserves its capacity.
// Thread safety: main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"

namespace Engine {
class AnimationCurve;
class GameObject;
}  // namespace Engine

namespace QOR::Common {

class DOTweenManager {
public:
    /// Name of the data asset.
    static constexpr const char* AssetName = "Dotween manager";

    /// The loaded asset (Setup runs first when there is none); nullptr while it is missing.
    static DOTweenManager* Instance();
    /// Loads the asset (an error line when it is missing) and reserves 500 tweens and 50
    /// sequences.
    static void Setup();
    /// Parses the asset's JSON text (an object); nullptr for anything else.
    static std::unique_ptr<DOTweenManager> Parse(const std::string& text);
    /// Forgets the instance, so the next Instance() loads again (tests).
    static void Unload();

    // ---- image fill, colour and alpha ----
    /// Fill amount of an image to `to` over `duration`.
    Engine::Tween TweenFillImageTime(Engine::UI::Image* image, float to, float duration,
                                     bool isUsingUnscaleTime) const;
    /// Sets the fill amount to `start`, then tweens it to `to`.
    Engine::Tween TweenFillImageTime(Engine::UI::Image* image, float start, float to,
                                     float duration, bool isUsingUnscaleTime) const;
    /// Fill amount at `velocity` per second.
    Engine::Tween TweenFillImageVelocity(Engine::UI::Image* image, float to, float velocity,
                                         bool isUsingUnscaleTime) const;
    /// Sets the fill amount to `start`, then tweens it at `velocity` per second.
    Engine::Tween TweenFillImageVelocity(Engine::UI::Image* image, float start, float to,
                                         float velocity, bool isUsingUnscaleTime) const;
    /// Alpha of an image.
    Engine::Tween TweenChangeAlphaImage(Engine::UI::Image* image, float to, float duration,
                                        bool isUsingUnscaleTime) const;
    /// Sets the alpha (keeping red, green, blue), then tweens it.
    Engine::Tween TweenChangeAlphaImage(Engine::UI::Image* image, float start, float to,
                                        float duration, bool isUsingUnscaleTime) const;
    /// Colour of an image, four components.
    Engine::Tween TweenColorImage(Engine::UI::Image* image, Engine::Color to, float duration,
                                  bool isUsingUnscaleTime) const;
    /// Sets the colour, then tweens it.
    Engine::Tween TweenColorImage(Engine::UI::Image* image, Engine::Color start, Engine::Color to,
                                  float duration, bool isUsingUnscaleTime) const;

    // ---- text ----
    /// Colour of a text.
    Engine::Tween TweenerColorText(Engine::UI::Text* text, Engine::Color to, float duration,
                                   bool isUsingUnscaleTime) const;
    /// Sets the colour, then tweens it.
    Engine::Tween TweenerColorText(Engine::UI::Text* text, Engine::Color start, Engine::Color to,
                                   float duration, bool isUsingUnscaleTime) const;
    /// Alpha of a text.
    Engine::Tween TweenChangeAlphaText(Engine::UI::Text* text, float to, float duration,
                                       bool isUsingUnscaleTime) const;
    /// Sets the alpha, then tweens it.
    Engine::Tween TweenChangeAlphaText(Engine::UI::Text* text, float start, float to,
                                       float duration, bool isUsingUnscaleTime) const;
    /// Types `st` into the text letter by letter (Linear) over `duration`.
    Engine::Tween TweenRunTextTime(Engine::UI::Text* text, std::string st, float duration,
                                   bool isUsingUnscaleTime) const;
    /// Types `st` at `secondPerLetter` seconds per UTF-16 unit.
    Engine::Tween TweenRunTextVelocity(Engine::UI::Text* text, std::string st,
                                       float secondPerLetter, bool isUsingUnscaleTime) const;

    // ---- groups and sprite renderers ----
    /// Alpha of a canvas group.
    Engine::Tween TweenChangeAlphaCanvasGroup(Engine::CanvasGroup* group, float to, float duration,
                                              bool isUsingUnscaleTime) const;
    /// Sets the group alpha, then tweens it.
    Engine::Tween TweenChangeAlphaCanvasGroup(Engine::CanvasGroup* group, float start, float to,
                                              float duration, bool isUsingUnscaleTime) const;
    /// Alpha of a sprite renderer.
    Engine::Tween TweenChangeAlphaSpriteRend(Engine::SpriteRenderer* spriteRend, float to,
                                             float duration, bool isUsingUnscaleTime) const;
    /// Sets the alpha, then tweens it.
    Engine::Tween TweenChangeAlphaSpriteRend(Engine::SpriteRenderer* spriteRend, float start,
                                             float to, float duration,
                                             bool isUsingUnscaleTime) const;
    /// Sets the colour of a sprite renderer, then tweens it.
    Engine::Tween TweenColorSpriteRend(Engine::SpriteRenderer* spriteRend, Engine::Color start,
                                       Engine::Color to, float duration,
                                       bool isUsingUnscaleTime) const;

    // ---- scale and size ----
    /// Local scale.
    Engine::Tween TweenScaleTime(Engine::Transform* trans, Engine::Vector3 to, float duration,
                                 bool isUsingUnscaleTime) const;
    /// Sets the scale, then tweens it.
    Engine::Tween TweenScaleTime(Engine::Transform* trans, Engine::Vector3 start,
                                 Engine::Vector3 to, float duration, bool isUsingUnscaleTime) const;
    /// Local scale y; x and z stay as they are at the call.
    Engine::Tween TweenScaleY(Engine::Transform* trans, float to, float duration,
                              bool isUsingUnscaleTime) const;
    /// Sets the y scale only, then tweens it.
    Engine::Tween TweenScaleY(Engine::Transform* trans, float start, float to, float duration,
                              bool isUsingUnscaleTime) const;
    /// Uniform local scale (to, to, to).
    Engine::Tween TweenScale(Engine::Transform* trans, float to, float duration,
                             bool isUsingUnscaleTime) const;
    /// Sets the uniform scale `start`, then tweens it.
    Engine::Tween TweenScale(Engine::Transform* trans, float start, float to, float duration,
                             bool isUsingUnscaleTime) const;
    /// Uniform scale at `velocity` per second, measured on the x scale.
    Engine::Tween TweenScaleVelocity(Engine::Transform* trans, float to, float velocity,
                                     bool isUsingUnscaleTime) const;
    /// Sets the uniform scale `start`, then tweens it at `velocity` per second.
    Engine::Tween TweenScaleVelocity(Engine::Transform* trans, float start, float to,
                                     float velocity, bool isUsingUnscaleTime) const;
    /// Size delta of a UI rectangle.
    Engine::Tween TweenSizeDelta(Engine::RectTransform* rectTrans, Engine::Vector2 to,
                                 float duration, bool isUsingUnscaleTime) const;
    /// Sets the size delta, then tweens it.
    Engine::Tween TweenSizeDelta(Engine::RectTransform* rectTrans, Engine::Vector2 start,
                                 Engine::Vector2 to, float duration, bool isUsingUnscaleTime) const;
    /// Size delta y; x stays as it is at the call.
    Engine::Tween TweenSizeDeltaY(Engine::RectTransform* rectTrans, float to, float duration,
                                  bool isUsingUnscaleTime) const;

    // ---- moves ----
    /// Position, local or world.
    Engine::Tween TweenMoveTime(Engine::Transform* trans, Engine::Vector3 to, float duration,
                                bool isLocal, bool isUsingUnscaleTime) const;
    /// Sets the position in the same space, then tweens it.
    Engine::Tween TweenMoveTime(Engine::Transform* trans, Engine::Vector3 start, Engine::Vector3 to,
                                float duration, bool isLocal, bool isUsingUnscaleTime) const;
    /// Position at `velocity` units per second.
    Engine::Tween TweenMoveVelocity(Engine::Transform* trans, Engine::Vector3 to, float velocity,
                                    bool isLocal, bool isUsingUnscaleTime) const;
    /// Sets the position, then tweens it at `velocity` units per second.
    Engine::Tween TweenMoveVelocity(Engine::Transform* trans, Engine::Vector3 start,
                                    Engine::Vector3 to, float velocity, bool isLocal,
                                    bool isUsingUnscaleTime) const;
    /// One position axis (x) at `velocity` units per second.
    Engine::Tween TweenMoveVelocityX(Engine::Transform* trans, float to, float velocity,
                                     bool isLocal, bool isUsingUnscaleTime) const;
    /// Sets x only, then tweens it.
    Engine::Tween TweenMoveVelocityX(Engine::Transform* trans, float start, float to,
                                     float velocity, bool isLocal, bool isUsingUnscaleTime) const;
    /// One position axis (y) at `velocity` units per second.
    Engine::Tween TweenMoveVelocityY(Engine::Transform* trans, float to, float velocity,
                                     bool isLocal, bool isUsingUnscaleTime) const;
    /// Sets y only, then tweens it.
    Engine::Tween TweenMoveVelocityY(Engine::Transform* trans, float start, float to,
                                     float velocity, bool isLocal, bool isUsingUnscaleTime) const;
    /// Jumps to `to` with `numJump` hops of height `jumpPower`.
    Engine::Tween TweenJumpTime(Engine::Transform* trans, Engine::Vector3 to, float jumpPower,
                                int numJump, float duration, bool isLocal,
                                bool isUsingUnscaleTime) const;
    /// Sets the world position (whatever isLocal), then jumps.
    Engine::Tween TweenJumpTime(Engine::Transform* trans, Engine::Vector3 start, Engine::Vector3 to,
                                float jumpPower, int numJump, float duration, bool isLocal,
                                bool isUsingUnscaleTime) const;
    /// Jump whose duration is the world-space distance / velocity (whatever isLocal).
    Engine::Tween TweenJumpVelocity(Engine::Transform* trans, Engine::Vector3 to, float jumpPower,
                                    int numJump, float velocity, bool isLocal,
                                    bool isUsingUnscaleTime) const;
    /// Sets the world position, then jumps at `velocity`.
    Engine::Tween TweenJumpVelocity(Engine::Transform* trans, Engine::Vector3 start,
                                    Engine::Vector3 to, float jumpPower, int numJump,
                                    float velocity, bool isLocal, bool isUsingUnscaleTime) const;
    /// Euler rotation with the rotate mode.
    Engine::Tween TweenRotate(Engine::Transform* trans, Engine::Vector3 to, float duration,
                              Engine::RotateMode mode, bool isLocal, bool isUsingUnscaleTime) const;
    /// Sets the Euler angles in the chosen space, then rotates.
    Engine::Tween TweenRotate(Engine::Transform* trans, Engine::Vector3 start, Engine::Vector3 to,
                              float duration, Engine::RotateMode mode, bool isLocal,
                              bool isUsingUnscaleTime) const;
    /// Shakes the position.
    Engine::Tween TweenShake(Engine::Transform* trans, float duration, Engine::Vector3 strength,
                             int vibrato, float randomness, bool snapping, bool fadeOut,
                             bool isUsingUnscaleTime) const;

    // ---- anchored positions ----
    /// Anchored position.
    Engine::Tween TweenMoveAnchorTime(Engine::RectTransform* rectTrans, Engine::Vector2 to,
                                      float duration, bool isUsingUnscaleTime) const;
    /// Sets the anchored position, then tweens it.
    Engine::Tween TweenMoveAnchorTime(Engine::RectTransform* rectTrans, Engine::Vector2 start,
                                      Engine::Vector2 to, float duration,
                                      bool isUsingUnscaleTime) const;
    /// Anchored position at `velocity` units per second.
    Engine::Tween TweenMoveAnchorVelocity(Engine::RectTransform* rectTrans, Engine::Vector2 to,
                                          float velocity, bool isUsingUnscaleTime) const;
    /// Sets the anchored position, then tweens it at `velocity`.
    Engine::Tween TweenMoveAnchorVelocity(Engine::RectTransform* rectTrans, Engine::Vector2 start,
                                          Engine::Vector2 to, float velocity,
                                          bool isUsingUnscaleTime) const;
    /// Anchored x.
    Engine::Tween TweenMoveAnchorTimeX(Engine::RectTransform* rectTrans, float to, float duration,
                                       bool isUsingUnscaleTime) const;
    /// Sets anchored x only, then tweens it.
    Engine::Tween TweenMoveAnchorTimeX(Engine::RectTransform* rectTrans, float start, float to,
                                       float duration, bool isUsingUnscaleTime) const;
    /// Anchored y.
    Engine::Tween TweenMoveAnchorTimeY(Engine::RectTransform* rectTrans, float to, float duration,
                                       bool isUsingUnscaleTime) const;
    /// Sets anchored y only, then tweens it.
    Engine::Tween TweenMoveAnchorTimeY(Engine::RectTransform* rectTrans, float start, float to,
                                       float duration, bool isUsingUnscaleTime) const;
    /// Anchored x at `velocity`.
    Engine::Tween TweenMoveAnchorVelocityX(Engine::RectTransform* rectTrans, float to,
                                           float velocity, bool isUsingUnscaleTime) const;
    /// Sets anchored x only, then tweens it at `velocity`.
    Engine::Tween TweenMoveAnchorVelocityX(Engine::RectTransform* rectTrans, float start, float to,
                                           float velocity, bool isUsingUnscaleTime) const;
    /// Anchored y at `velocity`.
    Engine::Tween TweenMoveAnchorVelocityY(Engine::RectTransform* rectTrans, float to,
                                           float velocity, bool isUsingUnscaleTime) const;
    /// Sets anchored y only, then tweens it at `velocity`.
    Engine::Tween TweenMoveAnchorVelocityY(Engine::RectTransform* rectTrans, float start, float to,
                                           float velocity, bool isUsingUnscaleTime) const;

    // ---- camera ----
    /// Orthographic size of a camera.
    Engine::Tween TweenOrthoCameraSize(Engine::Camera* camera, float to, float duration,
                                       bool isUsingUnscaleTime) const;
    /// Orthographic size at `velocity` per second.
    Engine::Tween TweenOrthoCameraSizeVelocity(Engine::Camera* camera, float to, float velocity,
                                               bool isUsingUnscaleTime) const;

    // ---- calls, free values, easing, kills ----
    /// Calls `callback` after `delayTime` seconds (real time when asked).
    Engine::Tween TweenDelay(float delayTime, std::function<void()> callback,
                             bool isUsingUnscaleTime) const;
    /// A free float from `from` to `to`; each update hands the value to `onUpdate` when set.
    Engine::Tween TweenFloatTime(float from, float to, float duration,
                                 std::function<void(float)> onUpdate) const;
    /// A free float at `velocity` per second.
    Engine::Tween TweenFloatVelocity(float from, float to, float velocity,
                                     std::function<void(float)> onUpdate) const;
    /// The eased value at a fraction of the way from `from` to `to`.
    float TweenEasedValue(float from, float to, float lifetimePercentage, Engine::Ease ease) const;
    /// The value at a fraction of the way, shaped by an animation curve over 0..1.
    float TweenEasedValue(float from, float to, float lifetimePercentage,
                          const Engine::AnimationCurve& curve) const;
    /// Pauses and kills an active tween without completing it; anything else is left alone.
    void KillTween(Engine::Tween tween) const;
    /// Kills every tween without completing it.
    void KillAllTween() const;

    // ---- presets (game time) ----
    /// Scale from 0 to 1 in 0.4 s, OutBack.
    Engine::Tween ScaleToShow(Engine::GameObject* obj) const;
    /// Scale from 1 to 0 in 0.4 s, InBack.
    Engine::Tween ScaleToHide(Engine::GameObject* obj) const;
    /// Local z rotations 15, -15, 0 degrees in 0.1, 0.2 and 0.1 s (fast mode), as a sequence.
    Engine::Tween ShakeFail(Engine::Transform* trans) const;
    /// Scale to 1.2 in 0.2 s, then back to 1 in 0.1 s, then `onComplete`; returns the first tween.
    Engine::Tween ScaleConfirm(Engine::Transform* trans, std::function<void()> onComplete) const;
    /// A world-space jump to `to`: height 3, one hop, 0.5 s.
    Engine::Tween JumpTo(Engine::Transform* trans, Engine::Vector3 to) const;
    /// Kills the transform's tweens, then squashes it: (1.1, 0.9, 1), (0.9, 1.1, 1), (1, 1, 1).
    Engine::Tween FallToGroundAnim(Engine::Transform* trans) const;
};

}  // namespace QOR::Common
