#include "engine/tween/tweens.h"

#include <cmath>
#include <exception>
#include <limits>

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

struct ActiveEntry {
    std::uint32_t index;
    std::uint32_t generation;
};

std::vector<std::uint32_t>& pendingRecycle() {
    static std::vector<std::uint32_t> list;
    return list;
}
int g_depth = 0;  // > 0 while the facility runs tweens or callbacks: recycling waits

void Call(std::function<void()>& callback) {
    if (!callback) return;
    // A copy: the callback may kill its own tween or create new ones.
    auto fn = callback;
    ++g_depth;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween callback threw: ") + e.what());
    }
    --g_depth;
}

void ResetSlot(TweenSlot& s) {
    ++s.generation;
    s.used = false;
    s.alive = false;
    s.paused = s.started = s.captured = s.completed = s.unscaled = s.relative = s.hasTarget = false;
    s.inSequence = false;
    s.kind = TweenKind::None;
    s.axes = 0xF;
    s.loops = 1;
    s.loopType = LoopType::Restart;
    s.completedLoops = 0;
    s.ease = Ease::OutQuad;
    s.curve.reset();
    s.duration = s.delay = s.elapsed = 0;
    s.target = {};
    for (int i = 0; i < 4; ++i) s.from[i] = s.to[i] = s.param[i] = 0;
    s.seed = 0;
    s.text.clear();
    s.onStart = s.onUpdate = s.onStepComplete = s.onComplete = s.onKill = nullptr;
    s.onValue = nullptr;
    s.children.clear();
    s.sequenceEnd = s.lastChildStart = 0;
}

void RecyclePending() {
    if (g_depth > 0 || pendingRecycle().empty()) return;
    TweenPool& pool = TweenPool::Get();
    // A recycled slot is handed out again; its old index must leave the active list first, or a
    // new tween in that slot would be updated twice per frame.
    std::erase_if(pool.active, [&](std::uint32_t index) { return !pool.slots[index].alive; });
    for (std::uint32_t index : pendingRecycle()) {
        ResetSlot(pool.slots[index]);
        pool.freeSlots.push_back(index);
    }
    pendingRecycle().clear();
}

float Eased(const TweenSlot& s, float t) {
    if (s.curve) return s.curve->Evaluate(t);
    return EaseValue(s.ease, t);
}

void CaptureStart(TweenSlot& s) {
    if (s.kind == TweenKind::Float || s.kind == TweenKind::None || s.kind == TweenKind::Sequence ||
        s.kind == TweenKind::TypeText) {
        return;
    }
    float current[4] = {};
    if (!ReadTweenValue(s, current)) return;
    for (int i = 0; i < 4; ++i) {
        s.from[i] = current[i];
        if (s.relative) s.to[i] += current[i];
        // Components a tween does not write keep their value.
        if (!(s.axes & (1u << i))) s.to[i] = current[i];
    }
    const bool rotation = s.kind == TweenKind::Rotation || s.kind == TweenKind::LocalRotation;
    if (rotation && s.param[0] == 0) {  // Fast: the shortest way round
        for (int i = 0; i < 3; ++i) {
            float delta = std::fmod(s.to[i] - s.from[i], 360.0f);
            if (delta > 180) delta -= 360;
            if (delta < -180) delta += 360;
            s.to[i] = s.from[i] + delta;
        }
    }
}

bool Goto(std::uint32_t index, double time);

bool ApplyAt(std::uint32_t index, double local);

bool GotoSequence(std::uint32_t index, double position) {
    // Children are driven by absolute times inside the sequence, so playing backwards (yoyo)
    // and jumping over whole children both land on the right values.
    TweenPool& pool = TweenPool::Get();
    const std::size_t count = pool.slots[index].children.size();
    for (std::size_t c = 0; c < count; ++c) {
        const SequenceChild child = pool.slots[index].children[c];
        TweenSlot& slot = pool.slots[child.index];
        double t = position - child.start;
        if (t < 0 && !slot.started) continue;
        if (t < 0) t = 0;
        const double length = TweenLength(slot);
        if (slot.completed && t >= length) continue;
        Goto(child.index, std::min(t, length));
    }
    return false;
}

// Rewinds a sequence for its next loop: last child first, each back to its start value, and
// every child waits for its time again (start values are kept, callbacks do not run).
void RestartChildren(std::uint32_t index) {
    TweenPool& pool = TweenPool::Get();
    const auto& children = pool.slots[index].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TweenSlot& slot = pool.slots[it->index];
        if (slot.kind == TweenKind::Sequence) RestartChildren(it->index);
        const bool valued = slot.kind != TweenKind::None && slot.kind != TweenKind::Float &&
                            slot.kind != TweenKind::Sequence;
        if (valued && slot.captured) WriteTweenValue(slot, slot.from, 0, 0);
        slot.started = false;
        slot.completed = false;
        slot.completedLoops = 0;
    }
}

// Applies the tween at `local` seconds after its delay; true when it reached its end.
bool ApplyAt(std::uint32_t index, double local) {
    TweenPool& pool = TweenPool::Get();
    TweenSlot* s = &pool.slots[index];
    const double d = s->duration;
    const int loops = s->loops;
    long long loop = 0;
    double position = d;
    bool done = false;
    if (d <= 0) {
        done = true;
        loop = loops > 0 ? loops - 1 : 0;
    } else {
        loop = static_cast<long long>(std::floor((local + kTimeEpsilon) / d));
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
    }
    const bool backwards = s->loopType == LoopType::Yoyo && (loop % 2 == 1);
    const float linear = d > 0 ? static_cast<float>(position / d) : 1.0f;
    const float t = backwards ? 1 - linear : linear;
    if (s->kind == TweenKind::Sequence) {
        GotoSequence(index, static_cast<double>(t) * d);
    } else {
        const float eased = Eased(*s, t);
        float value[4];
        const float offset = s->loopType == LoopType::Incremental ? static_cast<float>(loop) : 0;
        for (int i = 0; i < 4; ++i) {
            const float span = s->to[i] - s->from[i];
            value[i] = s->from[i] + span * offset + span * eased;
        }
        if (s->kind == TweenKind::Float && s->onValue) {
            auto fn = s->onValue;
            ++g_depth;
            fn(value[0]);
            --g_depth;
        } else if (!WriteTweenValue(*s, value, eased, t)) {
            return true;
        }
    }
    s = &pool.slots[index];
    Call(s->onUpdate);
    const long long finishedLoops = done ? (loops > 0 ? loops : 1) : loop;
    while (pool.slots[index].completedLoops < finishedLoops) {
        ++pool.slots[index].completedLoops;
        Call(pool.slots[index].onStepComplete);
    }
    if (!done) return false;
    pool.slots[index].completed = true;
    Call(pool.slots[index].onComplete);
    return true;
}

// Moves a tween to `time` seconds since it was created; true when it has ended.
bool Goto(std::uint32_t index, double time) {
    TweenPool& pool = TweenPool::Get();
    TweenSlot* s = &pool.slots[index];
    s->elapsed = time;
    if (s->hasTarget && !s->target) {
        s->completed = true;  // the target is gone: end quietly
        return true;
    }
    if (time + kTimeEpsilon < s->delay) return false;
    if (!s->started) {
        s->started = true;
        if (!s->captured) {
            s->captured = true;
            CaptureStart(*s);
            Call(s->onStart);
        }
    }
    return ApplyAt(index, std::max(0.0, time - pool.slots[index].delay));
}

bool TargetGone(const TweenSlot& s) {
    return s.hasTarget && !s.target;
}
}  // namespace

TweenPool& TweenPool::Get() {
    static TweenPool pool;
    return pool;
}

std::uint32_t TweenPool::Allocate() {
    if (slots.empty()) {
        Tweens::SetCapacity(kDefaultTweens, kDefaultSequences);
    }
    if (freeSlots.empty()) {
        if (!warnedGrowth) {
            warnedGrowth = true;
            Log::Warning("Tweens: all " + std::to_string(slots.size()) +
                         " reserved tweens are in use; growing the pool");
        }
        slots.emplace_back();
        freeSlots.push_back(static_cast<std::uint32_t>(slots.size() - 1));
    }
    const std::uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    TweenSlot& s = slots[index];
    s.used = true;
    s.alive = true;
    return index;
}

TweenSlot* TweenPool::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots.size()) return nullptr;
    TweenSlot& s = slots[index];
    return (s.used && s.alive && s.generation == generation) ? &s : nullptr;
}

void TweenPool::End(std::uint32_t index, bool complete, bool quietly) {
    TweenSlot* s = &slots[index];
    if (!s->alive) return;
    if (complete && !s->completed && !TargetGone(*s)) {
        if (s->loops < 0) s->loops = s->completedLoops + 1;
        s->paused = false;
        Goto(index, TweenLength(*s));
        s = &slots[index];
    }
    s->alive = false;
    if (!quietly && !TargetGone(*s)) Call(s->onKill);
    for (const SequenceChild& child : slots[index].children) End(child.index, false, true);
    pendingRecycle().push_back(index);
}

double TweenLength(const TweenSlot& s) {
    const double loops = s.loops < 0 ? 1 : std::max(1, s.loops);
    return s.delay + loops * std::max(0.0, s.duration);
}

void Tweens::SetCapacity(int tweens, int sequences) {
    TweenPool& pool = TweenPool::Get();
    const int wanted = std::max(0, tweens) + std::max(0, sequences);
    pool.active.reserve(static_cast<std::size_t>(wanted));
    pool.freeSlots.reserve(static_cast<std::size_t>(wanted));
    pendingRecycle().reserve(static_cast<std::size_t>(wanted));
    while (static_cast<int>(pool.slots.size()) < wanted) {
        pool.slots.emplace_back();
        pool.freeSlots.push_back(static_cast<std::uint32_t>(pool.slots.size() - 1));
    }
    pool.reserved = std::max(pool.reserved, wanted);
}

int Tweens::Capacity() {
    return static_cast<int>(TweenPool::Get().slots.size());
}

int Tweens::ActiveCount() {
    int count = 0;
    for (const TweenSlot& s : TweenPool::Get().slots) count += (s.used && s.alive) ? 1 : 0;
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
        TweenSlot& s = pool.slots[index];
        if (!s.alive || s.paused || s.inSequence) continue;
        const double dt = s.unscaled ? unscaledDeltaTime : deltaTime;
        if (Goto(index, s.elapsed + dt)) pool.End(index, false, TargetGone(pool.slots[index]));
    }
    --g_depth;
    std::erase_if(pool.active, [&](std::uint32_t index) {
        return !pool.slots[index].alive || pool.slots[index].inSequence;
    });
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
        const TweenSlot& s = pool.slots[index];
        // A tween made this frame inside a sequence is still listed here: it is the sequence's.
        if (!s.alive || s.inSequence || s.target != handle) continue;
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
        if (!pool.slots[index].alive || pool.slots[index].inSequence) continue;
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
        TweenSlot& s = pool.slots[index];
        if (!s.alive || s.inSequence || s.target != target->handle()) continue;
        s.paused = paused;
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
        const TweenSlot& s = pool.slots[index];
        count += (s.alive && !s.inSequence && s.target == target->handle()) ? 1 : 0;
    }
    return count;
}

}  // namespace Engine
