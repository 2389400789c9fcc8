#pragma once
// Inside the tweening facility: where tweens live and how they are advanced. A tween is an index
// into two arrays: `hot`, small records holding all a running tween reads each frame, packed
// densely so a frame walks them in order; and `cold`, what only callbacks, sequences and rare
// kinds need (callbacks, texts, curves, children), each record at a fixed address so a callback
// runs in place while it creates tweens. A handle is the index and the record's generation.
// `hot` may move when the pool grows (a callback creating tweens): code re-reads it by index after
// any callback.
// Thread safety: main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/animation_curve.h"

namespace Engine {

enum class TweenKind : std::uint8_t {
    None,  // delays, callbacks and pauses
    Float,
    Position,
    LocalPosition,
    AnchorPos,
    Scale,
    Rotation,
    LocalRotation,
    GraphicColor,
    GraphicAlpha,
    GroupAlpha,
    SpriteColor,
    SpriteAlpha,
    Fill,
    SizeDelta,
    TypeText,
    OrthoSize,
    Jump,
    LocalJump,
    Shake,
    Sequence,
};

struct SequenceChild {
    std::uint32_t index = 0;
    double start = 0;
};

/// Flags of a hot record.
enum TweenFlag : std::uint16_t {
    kTweenUsed = 1 << 0,
    kTweenAlive = 1 << 1,  // running: cleared once ended, until the slot is recycled
    kTweenPaused = 1 << 2,
    kTweenStarted = 1 << 3,   // its delay is over in the current loop of its sequence
    kTweenCaptured = 1 << 4,  // start values read (once, when it first started)
    kTweenCompleted = 1 << 5,
    kTweenUnscaled = 1 << 6,
    kTweenRelative = 1 << 7,
    kTweenHasTarget = 1 << 8,
    kTweenInSequence = 1 << 9,
    kTweenPartial = 1 << 10,    // writes only some components of its property (MoveX...)
    kTweenHasUpdate = 1 << 11,  // has an OnUpdate callback
    kTweenHasCurve = 1 << 12,   // eases with an animation curve
    kTweenSkipFrame = kTweenPaused | kTweenInSequence,  // not driven by the frame's pass
};

/// What a running tween reads and writes every frame.
struct TweenHot {
    double elapsed = 0;  // since creation, delay included
    double delay = 0;
    double duration = 0;     // one loop
    double invDuration = 0;  // 1 / duration, 0 when it takes no time
    float from[4] = {};
    float to[4] = {};
    Handle target;
    std::int32_t loop = 0;  // the current loop, followed as time moves
    std::int32_t loops = 1;
    std::int32_t completedLoops = 0;
    std::uint32_t generation = 1;
    std::uint16_t flags = 0;
    TweenKind kind = TweenKind::None;
    std::uint8_t axes = 0xF;  // components written (bit per component)
    Ease ease : 8 = Ease::OutQuad;
    LoopType loopType : 8 = LoopType::Restart;

    void SetDuration(double seconds) {
        duration = seconds;
        invDuration = seconds > 0 ? 1.0 / seconds : 0.0;
    }
    bool Has(std::uint16_t flag) const { return (flags & flag) != 0; }
    void Set(std::uint16_t flag, bool on) {
        flags = on ? static_cast<std::uint16_t>(flags | flag)
                   : static_cast<std::uint16_t>(flags & ~flag);
    }
};

/// What only callbacks, sequences and some kinds need.
struct TweenCold {
    std::unique_ptr<AnimationCurve> curve;
    float param[4] = {};  // jump power and count, shake strength, vibrato, rotate mode...
    std::uint32_t seed = 0;
    std::string text;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::function<void(float)> onValue;
    std::vector<SequenceChild> children;
    double sequenceEnd = 0;     // end of the last added child
    double lastChildStart = 0;  // start of the last added child (Join)
};

/// The facility's state.
struct TweenPool {
    std::vector<TweenHot> hot;
    std::vector<std::unique_ptr<TweenCold>> cold;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> active;  // top-level tweens in creation order
    int reserved = 0;
    bool warnedGrowth = false;
    bool activeStale = false;  // some listed tween ended or joined a sequence: prune the list

    static TweenPool& Get();
    /// A fresh slot (recycled when possible).
    std::uint32_t Allocate();
    /// Whether a handle points at a running tween.
    bool Valid(std::uint32_t index, std::uint32_t generation) const {
        if (index >= hot.size()) return false;
        const TweenHot& h = hot[index];
        return h.generation == generation &&
               (h.flags & (kTweenUsed | kTweenAlive)) == (kTweenUsed | kTweenAlive);
    }
    /// Ends a tween (and its children); complete first jumps to the end.
    void End(std::uint32_t index, bool complete, bool quietly);
    /// Adds a slot (free) at the end.
    void AddSlot();
};

/// The one pool (constant-initialised, so tweens made by static initialisers find it ready).
extern TweenPool g_tweenPool;
inline TweenPool& TweenPool::Get() {
    return g_tweenPool;
}

/// Reads the target's current value into `out`; false when the target is gone.
bool ReadTweenValue(const TweenHot& hot, float out[4]);
/// Writes a value to the live target `target` (only the tween's axes).
void WriteTweenValue(const TweenHot& hot, const TweenCold& cold, Object* target,
                     const float value[4], float linear);
/// Total length of a tween: delay + loops * duration (delay + duration when it loops for ever).
double TweenLength(const TweenHot& hot);
/// The components a kind's property has (bit per component).
std::uint8_t TweenComponents(TweenKind kind);

}  // namespace Engine
