#include "engine/tween/tweens.h"

#include <cmath>
#include <exception>
#include <limits>
#include <version>

#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/tween/tween_pool.h"

namespace Engine {
namespace {
constexpr const char* kHookKey = "engine.tween";
constexpr int kDefaultTweens = 500;
constexpr int kDefaultSequences = 50;
// Frame deltas add up with rounding: a time this close to a boundary counts as reaching it.
constexpr double kTimeEpsilon = 1e-7;

std::vector<std::uint32_t>& pendingRecycle() {
    static std::vector<std::uint32_t> list;
    return list;
}
int g_depth = 0;  // > 0 while the facility runs tweens or callbacks: recycling waits

TweenCold& Cold(std::uint32_t index) {
    return *TweenPool::Get().cold[index];
}

void Call(std::function<void()>& callback) {
    if (!callback) return;
    // A copy: the callback may replace itself (OnComplete inside OnComplete).
    auto fn = callback;
    ++g_depth;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween callback threw: ") + e.what());
    }
    --g_depth;
}

void ResetSlot(std::uint32_t index) {
    TweenPool& pool = TweenPool::Get();
    TweenHot fresh;
    fresh.generation = pool.hot[index].generation + 1;
    if (fresh.generation == 0) fresh.generation = 1;
    pool.hot[index] = fresh;
    TweenCold& c = *pool.cold[index];
    c.curve.reset();
    for (float& p : c.param) p = 0;
    c.seed = 0;
    c.text.clear();
    c.onStart = c.onUpdate = c.onStepComplete = c.onComplete = c.onKill = nullptr;
    c.onValue = nullptr;
    c.children.clear();
    c.sequenceEnd = c.lastChildStart = 0;
}

void RecyclePending() {
    if (g_depth > 0 || pendingRecycle().empty()) return;
    TweenPool& pool = TweenPool::Get();
    // A recycled slot is handed out again; its old index must leave the active list first, or a
    // new tween in that slot would be updated twice per frame.
    std::erase_if(pool.active,
                  [&](std::uint32_t index) { return !pool.hot[index].Has(kTweenAlive); });
    for (std::uint32_t index : pendingRecycle()) {
        ResetSlot(index);
        pool.freeSlots.push_back(index);
    }
    pendingRecycle().clear();
}

float Eased(const TweenHot& h, std::uint32_t index, float t) {
    if (h.Has(kTweenHasCurve)) return Cold(index).curve->Evaluate(t);
    return EaseValue(h.ease, t);
}

bool TargetGone(const TweenHot& h) {
    return h.Has(kTweenHasTarget) && !h.target.Get();
}

void CaptureStart(std::uint32_t index) {
    TweenHot& s = TweenPool::Get().hot[index];
    if (s.kind == TweenKind::Float || s.kind == TweenKind::None || s.kind == TweenKind::Sequence ||
        s.kind == TweenKind::TypeText) {
        return;
    }
    float current[4] = {};
    if (!ReadTweenValue(s, current)) return;
    for (int i = 0; i < 4; ++i) {
        s.from[i] = current[i];
        if (s.Has(kTweenRelative)) s.to[i] += current[i];
        // Components a tween does not write keep their value.
        if (!(s.axes & (1u << i))) s.to[i] = current[i];
    }
    const bool rotation = s.kind == TweenKind::Rotation || s.kind == TweenKind::LocalRotation;
    if (rotation && Cold(index).param[0] == 0) {  // Fast: the shortest way round
        for (int i = 0; i < 3; ++i) {
            float delta = std::fmod(s.to[i] - s.from[i], 360.0f);
            if (delta > 180) delta -= 360;
            if (delta < -180) delta += 360;
            s.to[i] = s.from[i] + delta;
        }
    }
}

// The loop `local` seconds after the delay falls in. It is followed as time moves: the same loop
// or the next one in a frame; jumps (completing, sequences played backwards) start afresh.
std::int32_t LoopAt(TweenHot& h, double local) {
    const double at = local + kTimeEpsilon;
    const double start = static_cast<double>(h.loop) * h.duration;
    std::int32_t loop = h.loop;
    if (at >= start + h.duration) {
        if (at < start + 2 * h.duration) {
            ++loop;
        } else {
            const double whole = std::floor(at / h.duration);
            loop = whole >= std::numeric_limits<std::int32_t>::max()
                       ? std::numeric_limits<std::int32_t>::max()
                       : static_cast<std::int32_t>(whole);
        }
    } else if (at < start) {
        loop = static_cast<std::int32_t>(std::floor(at / h.duration));
    }
    h.loop = loop;
    return loop;
}

// The animated value at eased progress `eased` in loop `loop`.
inline void ValueAt(const TweenHot& s, float eased, std::int32_t loop, float value[4]) {
    const float offset = s.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0;
    for (int i = 0; i < 4; ++i) {
        const float span = s.to[i] - s.from[i];
        value[i] = s.from[i] + span * offset + span * eased;
    }
}

// Progress through the loop at `position` seconds into it, played backwards on odd yoyo loops.
inline float ProgressAt(const TweenHot& s, double position, std::int32_t loop) {
    const float linear = static_cast<float>(position * s.invDuration);
    return s.loopType == LoopType::Yoyo && (loop % 2 == 1) ? 1 - linear : linear;
}

// A frame's step for the common case: a started tween of a value that stays inside its current
// loop, without an OnUpdate or a curve. Gives the same values as Goto; false when the step needs
// Goto (a loop or the tween ends, time went back, the target is gone, a sequence or a delay).
inline bool StepWithinLoop(std::uint32_t index, TweenHot& s, double dt) {
    constexpr std::uint16_t kNeeds = kTweenStarted | kTweenCaptured;
    constexpr std::uint16_t kRefuses = kTweenHasUpdate | kTweenHasCurve;
    if ((s.flags & (kNeeds | kRefuses)) != kNeeds || s.duration <= 0) return false;
    if (s.kind == TweenKind::Sequence || s.kind == TweenKind::None) return false;
    const double time = s.elapsed + dt;
    const double local = std::max(0.0, time - s.delay);
    const double start = static_cast<double>(s.loop) * s.duration;
    const double at = local + kTimeEpsilon;
    if (at < start || at >= start + s.duration) return false;
    Object* target = nullptr;
    if (s.Has(kTweenHasTarget)) {
        target = s.target.Get();
        if (!target) return false;
    }
    s.elapsed = time;
    const float t = ProgressAt(s, std::max(0.0, local - start), s.loop);
    float value[4];
    ValueAt(s, EaseValue(s.ease, t), s.loop, value);
    if (s.kind == TweenKind::Float) {
        // Called in place: a Float's callback is never replaced, and its record stays put.
        if (const auto& onValue = Cold(index).onValue) onValue(value[0]);
    } else {
        WriteTweenValue(s, Cold(index), target, value, t);
    }
    return true;
}

bool Goto(std::uint32_t index, double time);

bool GotoSequence(std::uint32_t index, double position) {
    // Children are driven by absolute times inside the sequence, so playing backwards (yoyo)
    // and jumping over whole children both land on the right values.
    TweenPool& pool = TweenPool::Get();
    const std::size_t count = Cold(index).children.size();
    for (std::size_t c = 0; c < count; ++c) {
        const SequenceChild child = Cold(index).children[c];
        const TweenHot& slot = pool.hot[child.index];
        double t = position - child.start;
        if (t < 0 && !slot.Has(kTweenStarted)) continue;
        if (t < 0) t = 0;
        const double length = TweenLength(slot);
        if (slot.Has(kTweenCompleted) && t >= length) continue;
        Goto(child.index, std::min(t, length));
    }
    return false;
}

// Rewinds a sequence for its next loop: last child first, each back to its start value, and
// every child waits for its time again (start values are kept, callbacks do not run).
void RestartChildren(std::uint32_t index) {
    TweenPool& pool = TweenPool::Get();
    const auto& children = Cold(index).children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TweenHot& slot = pool.hot[it->index];
        if (slot.kind == TweenKind::Sequence) RestartChildren(it->index);
        const bool valued = slot.kind != TweenKind::None && slot.kind != TweenKind::Float &&
                            slot.kind != TweenKind::Sequence;
        if (valued && slot.Has(kTweenCaptured)) {
            if (Object* target = slot.target.Get())
                WriteTweenValue(slot, Cold(it->index), target, slot.from, 0);
        }
        slot.Set(kTweenStarted | kTweenCompleted, false);
        slot.completedLoops = 0;
        slot.loop = 0;
    }
}

// Applies the tween at `local` seconds after its delay to its target (null when it has none
// or it is gone); true when it reached its end.
bool ApplyAt(std::uint32_t index, double local, Object* target) {
    TweenPool& pool = TweenPool::Get();
    TweenHot* s = &pool.hot[index];
    const double d = s->duration;
    const int loops = s->loops;
    std::int32_t loop = 0;
    double position = d;
    bool done = false;
    if (d <= 0) {
        done = true;
        loop = loops > 0 ? loops - 1 : 0;
    } else {
        loop = LoopAt(*s, local);
        done = loops >= 0 && loop >= loops;
        if (done) {
            loop = loops - 1;
        } else {
            position = std::max(0.0, local - static_cast<double>(loop) * d);
        }
    }
    if (s->kind == TweenKind::Sequence && s->loopType == LoopType::Restart && loop > 0 &&
        s->completedLoops < loop) {
        GotoSequence(index, d);  // finish the loop that just ended before starting over
        RestartChildren(index);
        s = &pool.hot[index];
    }
    const bool backwards = s->loopType == LoopType::Yoyo && (loop % 2 == 1);
    const float linear =
        d > 0 ? (done ? 1.0f : static_cast<float>(position * s->invDuration)) : 1.0f;
    const float t = backwards ? 1 - linear : linear;
    if (s->kind == TweenKind::Sequence) {
        GotoSequence(index, static_cast<double>(t) * d);
        s = &pool.hot[index];
    } else if (s->kind != TweenKind::None) {
        float value[4];
        ValueAt(*s, Eased(*s, index, t), loop, value);
        if (s->kind == TweenKind::Float) {
            // Called in place: a Float's callback is never replaced, and its record stays put.
            if (const auto& onValue = Cold(index).onValue) {
                ++g_depth;
                onValue(value[0]);
                --g_depth;
            }
            s = &pool.hot[index];
        } else {
            if (!target) return true;
            WriteTweenValue(*s, Cold(index), target, value, t);
        }
    }
    if (s->Has(kTweenHasUpdate)) Call(Cold(index).onUpdate);
    const std::int32_t finishedLoops = done ? (loops > 0 ? loops : 1) : loop;
    while (pool.hot[index].completedLoops < finishedLoops) {
        ++pool.hot[index].completedLoops;
        Call(Cold(index).onStepComplete);
    }
    if (!done) return false;
    pool.hot[index].Set(kTweenCompleted, true);
    Call(Cold(index).onComplete);
    return true;
}

// Moves a tween to `time` seconds since it was created; true when it has ended. The target is
// looked up once here (and again only after OnStart, which may destroy it).
bool Goto(std::uint32_t index, double time) {
    TweenPool& pool = TweenPool::Get();
    TweenHot* s = &pool.hot[index];
    s->elapsed = time;
    Object* target = nullptr;
    if (s->Has(kTweenHasTarget)) {
        target = s->target.Get();
        if (!target) {
            s->Set(kTweenCompleted, true);  // the target is gone: end quietly
            return true;
        }
    }
    if (time + kTimeEpsilon < s->delay) return false;
    if (!s->Has(kTweenStarted)) {
        s->Set(kTweenStarted, true);
        if (!s->Has(kTweenCaptured)) {
            s->Set(kTweenCaptured, true);
            CaptureStart(index);
            Call(Cold(index).onStart);
            s = &pool.hot[index];
            if (s->Has(kTweenHasTarget)) target = s->target.Get();
        }
    }
    return ApplyAt(index, std::max(0.0, time - s->delay), target);
}

}  // namespace

// Constant-initialised where the library allows it, so no tween made during static start-up
// finds the pool unmade (the browser build's library has no constexpr vector).
#if defined(__cpp_lib_constexpr_vector)
constinit TweenPool g_tweenPool;
#else
TweenPool g_tweenPool;
#endif

void TweenPool::AddSlot() {
    hot.emplace_back();
    cold.push_back(std::make_unique<TweenCold>());
    freeSlots.push_back(static_cast<std::uint32_t>(hot.size() - 1));
}

std::uint32_t TweenPool::Allocate() {
    if (hot.empty()) {
        Tweens::SetCapacity(kDefaultTweens, kDefaultSequences);
    }
    if (freeSlots.empty()) {
        if (!warnedGrowth) {
            warnedGrowth = true;
            Log::Warning("Tweens: all " + std::to_string(hot.size()) +
                         " reserved tweens are in use; growing the pool");
        }
        AddSlot();
    }
    const std::uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    hot[index].flags = kTweenUsed | kTweenAlive;
    return index;
}

void TweenPool::End(std::uint32_t index, bool complete, bool quietly) {
    TweenHot* s = &hot[index];
    if (!s->Has(kTweenAlive)) return;
    if (complete && !s->Has(kTweenCompleted) && !TargetGone(*s)) {
        if (s->loops < 0) s->loops = s->completedLoops + 1;
        s->Set(kTweenPaused, false);
        Goto(index, TweenLength(*s));
        s = &hot[index];
    }
    s->Set(kTweenAlive, false);
    activeStale = true;
    if (!quietly && !TargetGone(*s)) Call(cold[index]->onKill);
    for (const SequenceChild& child : cold[index]->children) End(child.index, false, true);
    pendingRecycle().push_back(index);
}

double TweenLength(const TweenHot& s) {
    const double loops = s.loops < 0 ? 1 : std::max(1, s.loops);
    return s.delay + loops * std::max(0.0, s.duration);
}

void Tweens::SetCapacity(int tweens, int sequences) {
    TweenPool& pool = TweenPool::Get();
    const int wanted = std::max(0, tweens) + std::max(0, sequences);
    pool.active.reserve(static_cast<std::size_t>(wanted));
    pool.freeSlots.reserve(static_cast<std::size_t>(wanted));
    pool.hot.reserve(static_cast<std::size_t>(wanted));
    pool.cold.reserve(static_cast<std::size_t>(wanted));
    pendingRecycle().reserve(static_cast<std::size_t>(wanted));
    while (static_cast<int>(pool.hot.size()) < wanted) pool.AddSlot();
    pool.reserved = std::max(pool.reserved, wanted);
}

int Tweens::Capacity() {
    return static_cast<int>(TweenPool::Get().hot.size());
}

int Tweens::ActiveCount() {
    int count = 0;
    for (const TweenHot& s : TweenPool::Get().hot) {
        count += s.Has(kTweenUsed) && s.Has(kTweenAlive) ? 1 : 0;
    }
    return count;
}

void Tweens::Install() {
    KillAll(false);
    FrameHooks::Set(kHookKey, FramePhase::Tweens,
                    [] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

void Tweens::Uninstall() {
    FrameHooks::Remove(kHookKey);
}

void Tweens::Update(double deltaTime, double unscaledDeltaTime) {
    TweenPool& pool = TweenPool::Get();
    ++g_depth;
    // Tweens made by callbacks during this pass are appended and first run next frame.
    const std::size_t count = pool.active.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t index = pool.active[k];
        TweenHot& s = pool.hot[index];
        if ((s.flags & (kTweenAlive | kTweenSkipFrame)) != kTweenAlive) continue;
        const double dt = s.Has(kTweenUnscaled) ? unscaledDeltaTime : deltaTime;
        if (StepWithinLoop(index, s, dt)) continue;
        if (Goto(index, s.elapsed + dt)) pool.End(index, false, TargetGone(pool.hot[index]));
    }
    --g_depth;
    // Only a frame where a listed tween ended or joined a sequence walks the list again.
    if (pool.activeStale) {
        std::erase_if(pool.active, [&](std::uint32_t index) {
            const TweenHot& s = pool.hot[index];
            return !s.Has(kTweenAlive) || s.Has(kTweenInSequence);
        });
        pool.activeStale = false;
    }
    RecyclePending();
}

int Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    TweenPool& pool = TweenPool::Get();
    const Handle handle = target->handle();
    int killed = 0;
    ++g_depth;
    const std::size_t count = pool.active.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t index = pool.active[k];
        const TweenHot& s = pool.hot[index];
        // A tween made this frame inside a sequence is still listed here: it is the sequence's.
        if (!s.Has(kTweenAlive) || s.Has(kTweenInSequence) || s.target != handle) continue;
        pool.End(index, complete, false);
        ++killed;
    }
    --g_depth;
    RecyclePending();
    return killed;
}

int Tweens::KillAll(bool complete) {
    TweenPool& pool = TweenPool::Get();
    int killed = 0;
    ++g_depth;
    const std::vector<std::uint32_t> snapshot = pool.active;
    for (std::uint32_t index : snapshot) {
        // Tweens inside sequences end with their sequence.
        if (!pool.hot[index].Has(kTweenAlive) || pool.hot[index].Has(kTweenInSequence)) continue;
        pool.End(index, complete, false);
        ++killed;
    }
    --g_depth;
    RecyclePending();
    return killed;
}

namespace {

// Sets the paused flag of every live tween of the target; returns how many.
int SetPausedFor(const Object* target, bool paused) {
    if (!target) return 0;
    int count = 0;
    TweenPool& pool = TweenPool::Get();
    for (std::uint32_t index : pool.active) {
        TweenHot& s = pool.hot[index];
        if (!s.Has(kTweenAlive) || s.Has(kTweenInSequence) || s.target != target->handle())
            continue;
        s.Set(kTweenPaused, paused);
        ++count;
    }
    return count;
}

}  // namespace

int Tweens::Pause(const Object* target) {
    return SetPausedFor(target, true);
}

int Tweens::Play(const Object* target) {
    return SetPausedFor(target, false);
}

int Tweens::CountOf(const Object* target) {
    if (!target) return 0;
    int count = 0;
    TweenPool& pool = TweenPool::Get();
    for (std::uint32_t index : pool.active) {
        const TweenHot& s = pool.hot[index];
        count += (s.Has(kTweenAlive) && !s.Has(kTweenInSequence) && s.target == target->handle())
                     ? 1
                     : 0;
    }
    return count;
}

}  // namespace Engine
