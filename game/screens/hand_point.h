#pragma once
// HandPoint: the hint hand. Armed, it waits 7 seconds of real time, then shows the hand over the
// tray and glides it to the board again and again (one cycle: 0.5 s real-time wait, 0.2 s fade
// in, 1 s glide, 0.2 s fade out; the fades and the glide run on game time with the default
// easing). With tap-to-place on it shows the tap form instead, in the same 1.9 s: after the wait
// it fades in over the tray, taps (presses in and out, kPressSeconds), fades out, fades in over the
// board, taps and fades out. With calm motion the taps are held still and there is no glide: the
// hand fades in and out over the tray, then over the board. Disarming hides the hand and stops
// the wait, the cycle and the pending start. The hand image and the two reference points share
// one parent, so their local positions agree.
// The play screen arms it on its first frame and disarms or re-arms it from its pointer check.
// The screen may also give a route of its own for each cycle (a misplaced piece to its place),
// which the hand then glides along (or taps at its two ends) instead of from the tray to the
// board.
// Scheduled steps hold the hand weakly: a hand destroyed meanwhile is never called.
// Thread safety: main thread only.

#include <functional>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/screens/hand_route.h"

namespace Engine {
class RectTransform;
namespace UI {
class Image;
}
}  // namespace Engine

class HandPoint : public Engine::Cloneable<HandPoint> {
public:
    /// Real seconds without a touch before the first cycle.
    static constexpr float kIdleSeconds = 7.0f;
    /// Real seconds the hand waits over the tray before fading in.
    static constexpr float kWaitSeconds = 0.5f;
    /// Seconds of each fade.
    static constexpr float kFadeSeconds = 0.2f;
    /// Seconds of the glide from the tray to the board.
    static constexpr float kGlideSeconds = 1.0f;
    /// Tap form: seconds of one tap (pressed in, then out) and how far the hand shrinks in it.
    static constexpr float kPressSeconds = 0.3f;
    static constexpr float kPressScale = 0.8f;

    /// The hand image and the glide's start (tray) and end (board) points are scene data.
    HandPoint(Engine::UI::Image* picture = nullptr,
              Engine::RectTransform* puzzleScrollIngame = nullptr,
              Engine::RectTransform* mainPictureIngame = nullptr);

    /// The hint hand in use (the first one created while none is alive).
    static HandPoint* instance() { return s_instance.Get(); }

    /// The hand image.
    Engine::UI::Image* Picture() const { return picture.Get(); }
    /// Sets the hand image.
    void SetPicture(Engine::UI::Image* image);
    /// true arms the hint (first cycle after 7 s of real time, restarting a pending wait); false
    /// hides the hand and stops everything.
    void MoveHandIngame(bool enable);
    /// One cycle of the glide; it starts the next one itself.
    void OnMoveHand();
    /// Whether a start is pending (armed, not yet cycling).
    bool IsArmed() const { return clicked.IsActive(); }

    /// Asked at the start of every cycle: a route to glide along, or none for the tray-to-board
    /// one (may be empty).
    std::function<std::optional<HandRoute>()> routeOf;

    void Awake() override;
    void OnDisable() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    void FadeIn();
    void Glide();
    // Tap form: fades in where the hand is, taps, fades out, then goes on at the board or, from
    // there, to the next cycle.
    void TapHere(bool atBoard);
    Engine::Tween Press(Engine::UI::Image* hand);
    void StopCycle();
    // Calls `step` after `seconds` of real time, unless the hand is gone by then.
    Engine::Tween RealTimeCall(float seconds, void (HandPoint::*step)());

    static inline Engine::ObjectRef<HandPoint> s_instance;

    Engine::ObjectRef<Engine::UI::Image> picture;
    Engine::ObjectRef<Engine::RectTransform> puzzleScrollIngame;
    Engine::ObjectRef<Engine::RectTransform> mainPictureIngame;
    Engine::Tween clicked;       // the pending start
    Engine::Tween m_wait;        // the real-time wait inside a cycle
    Engine::Vector3 m_glideEnd;  // where this cycle's glide ends, in the hand's parent space
};
