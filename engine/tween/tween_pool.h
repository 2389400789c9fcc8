#pragma once
// Inside the tweening facility: the slots tweens live in and how they are advanced. Slots sit in
// a deque so that callbacks creating tweens (and growing the pool) never move a running slot.
// Thread safety: main thread only.

#include <cstdint>
#include <deque>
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

struct TweenSlot {
    std::uint32_t generation = 1;
    bool used = false;
    bool alive = false;  // running: false once ended, until the slot is recycled
    bool paused = false;
    bool started = false;   // its delay is over in the current loop of its sequence
    bool captured = false;  // start values read (once, when it first started)
    bool completed = false;
    bool unscaled = false;
    bool relative = false;
    bool hasTarget = false;
    bool inSequence = false;
    TweenKind kind = TweenKind::None;
    std::uint8_t axes = 0xF;  // components written (bit per component)
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    int completedLoops = 0;
    Ease ease = Ease::OutQuad;
    std::unique_ptr<AnimationCurve> curve;
    double duration = 0;
    double delay = 0;
    double elapsed = 0;  // since creation, delay included
    Handle target;
    float from[4] = {};
    float to[4] = {};
    float param[4] = {};  // jump power and count, shake strength, vibrato...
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
    std::deque<TweenSlot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> active;  // top-level tweens in creation order
    int reserved = 0;
    int defaultSequences = 0;
    bool warnedGrowth = false;

    static TweenPool& Get();
    /// A fresh slot (recycled when possible).
    std::uint32_t Allocate();
    /// The slot a handle points at while its tween runs, or nullptr.
    TweenSlot* Find(std::uint32_t index, std::uint32_t generation);
    /// Ends a tween (and its children); complete first jumps to the end.
    void End(std::uint32_t index, bool complete, bool quietly);
};

/// Reads the target's current value into `out`; false when the target is gone.
bool ReadTweenValue(TweenSlot& slot, float out[4]);
/// Writes a value to the target (only the slot's axes); false when the target is gone.
bool WriteTweenValue(TweenSlot& slot, const float value[4], float eased, float linear);
/// Total length of a tween: delay + loops * duration (delay + duration when it loops for ever).
double TweenLength(const TweenSlot& slot);

}  // namespace Engine
