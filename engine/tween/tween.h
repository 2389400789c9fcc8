#pragma once
// Tween: a weak handle to one running value animation (or sequence) of the tweening facility.
// Setters return the handle so calls chain: Tweens::Scale(t, 1.2f, 0.3f).SetEase(Ease::OutBack)
// .OnComplete(...). A handle whose tween has ended (completed, killed, or its target destroyed)
// reads as inactive and every call on it does nothing.
// Timeline of a tween: the delay, then the loops; each loop runs `duration` seconds. Loops: 1
// by default, -1 for ever; Restart jumps back to the start, Yoyo plays back and forth,
// Incremental moves on from where the last loop ended. Start values are read when the delay ends
// (so a tween queued behind another starts where that one left off). Callbacks: OnStart when the
// delay ends, OnUpdate after each change, OnStepComplete at the end of each loop, OnComplete at the
// end, OnKill when it ends in any way but a destroyed target (which ends it quietly).
// Sequences: Append puts a tween after everything so far, Join alongside the last one, Insert at
// a time; AppendInterval and AppendCallback add a pause or a call. A tween in a sequence belongs to
// it: it is driven by the sequence's clock and killed with it (Kill on its own handle, or on its
// target through Tweens::Kill, leaves it alone).
// Thread safety: main thread only.

#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"

namespace Engine {

class AnimationCurve;

enum class LoopType { Restart, Yoyo, Incremental };

class Tween {
public:
    Tween() = default;

    /// Whether the tween is still running (or paused, or waiting for its delay).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    /// Whether it is active and not paused.
    bool IsPlaying() const;
    /// Seconds of one loop.
    float Duration() const;
    /// Seconds run so far after the delay, loops included.
    float Elapsed() const;
    /// Loops completed so far.
    int CompletedLoops() const;

    /// Sets the easing curve (OutQuad by default).
    Tween& SetEase(Ease ease);
    /// Eases with an animation curve over 0..1 instead.
    Tween& SetEase(const AnimationCurve& curve);
    /// Waits this long before starting.
    Tween& SetDelay(float seconds);
    /// Sets the loop count (-1: for ever) and kind.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs on real time (true) or on game time (false, the default).
    Tween& SetUpdate(bool ignoreTimeScale);
    /// Treats the end value as an offset from the start value.
    Tween& SetRelative(bool relative = true);
    /// Called when the delay ends.
    Tween& OnStart(std::function<void()> callback);
    /// Called after every change.
    Tween& OnUpdate(std::function<void()> callback);
    /// Called at the end of each loop.
    Tween& OnStepComplete(std::function<void()> callback);
    /// Called at the end.
    Tween& OnComplete(std::function<void()> callback);
    /// Called when the tween ends (completed or killed).
    Tween& OnKill(std::function<void()> callback);

    /// Ends it now; with complete, first jumps to the end and calls OnComplete.
    void Kill(bool complete = false);
    /// Jumps to the end (OnComplete) and ends it; infinite loops end after the current one.
    void Complete();
    /// Holds it where it is.
    void Pause();
    /// Resumes it.
    void Play();

    /// Sequence: adds a tween after everything so far.
    Tween& Append(Tween tween);
    /// Sequence: adds a tween at the start of the last added one.
    Tween& Join(Tween tween);
    /// Sequence: adds a tween at a time from the sequence's start.
    Tween& Insert(float atSeconds, Tween tween);
    /// Sequence: adds a pause after everything so far.
    Tween& AppendInterval(float seconds);
    /// Sequence: adds a call after everything so far.
    Tween& AppendCallback(std::function<void()> callback);
    /// Sequence: adds a call at a time.
    Tween& InsertCallback(float atSeconds, std::function<void()> callback);

    bool operator==(const Tween&) const = default;

private:
    friend class Tweens;
    friend struct TweenAccess;
    Tween(std::uint32_t index, std::uint32_t generation)
        : m_index(index), m_generation(generation) {}
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

}  // namespace Engine
