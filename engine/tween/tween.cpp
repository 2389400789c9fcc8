/*
 * Carries out handle calls on the tween records in the pool. A call first looks up its record by
 * index and generation, and does nothing or returns a default when the tween is no longer running.
 * Timing and flags go to the hot record; callbacks, curves and sequence children go to the cold
 * one. Sequence building places children by start time and keeps the sequence's duration equal to
 * its end, and is refused once the sequence has started.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/tween/tween_pool.h"
#include "engine/tween/tweens.h"

namespace Engine {
namespace {
// The pointer leads into a vector that moves when the pool grows, so look it up again after
// anything that may create a tween.
TweenHot* SlotOf(std::uint32_t index, std::uint32_t generation) {
    TweenPool& pool = TweenPool::Get();
    return pool.Valid(index, generation) ? &pool.hot[index] : nullptr;
}
// Does no check of its own: callers validate the handle first. Unlike a hot record, this one keeps
// its address when the pool grows.
TweenCold& ColdOf(std::uint32_t index) {
    return *TweenPool::Get().cold[index];
}
}  // namespace

bool Tween::IsActive() const {
    return SlotOf(m_index, m_generation) != nullptr;
}

// A tween still waiting for its delay counts as playing.
bool Tween::IsPlaying() const {
    const TweenHot* s = SlotOf(m_index, m_generation);
    return s && !s->Has(kTweenPaused);
}

float Tween::Duration() const {
    const TweenHot* s = SlotOf(m_index, m_generation);
    return s ? static_cast<float>(s->duration) : 0;
}

float Tween::Elapsed() const {
    const TweenHot* s = SlotOf(m_index, m_generation);
    // The record's clock includes the delay. With a delay of 2, a clock of 0.5 reads as 0 and a
    // clock of 3 reads as 1.
    return s ? static_cast<float>(std::max(0.0, s->elapsed - s->delay)) : 0;
}

int Tween::CompletedLoops() const {
    const TweenHot* s = SlotOf(m_index, m_generation);
    return s ? s->completedLoops : 0;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenHot* s = SlotOf(m_index, m_generation)) {
        s->ease = ease;
        // The flag and the stored curve change together, so the last SetEase call wins, whichever
        // overload it was.
        s->Set(kTweenHasCurve, false);
        ColdOf(m_index).curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (TweenHot* s = SlotOf(m_index, m_generation)) {
        // The tween owns a copy, so the caller's curve need not outlive it.
        ColdOf(m_index).curve = std::make_unique<AnimationCurve>(curve);
        s->Set(kTweenHasCurve, true);
    }
    return *this;
}

// Ignored once started, since Elapsed subtracts the delay and a late change would shift the time
// already run. Negative delays become 0.
Tween& Tween::SetDelay(float seconds) {
    if (TweenHot* s = SlotOf(m_index, m_generation); s && !s->Has(kTweenStarted)) {
        s->delay = std::max(0.0f, seconds);
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenHot* s = SlotOf(m_index, m_generation)) {
        // Any negative count means for ever and is stored as -1; 0 becomes 1.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenHot* s = SlotOf(m_index, m_generation)) s->Set(kTweenUnscaled, ignoreTimeScale);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenHot* s = SlotOf(m_index, m_generation); s && !s->Has(kTweenStarted)) {
        s->Set(kTweenRelative, relative);
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (SlotOf(m_index, m_generation)) ColdOf(m_index).onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenHot* s = SlotOf(m_index, m_generation)) {
        // Read the callback before it is moved from. An empty callback clears the flag and so
        // turns updates off.
        s->Set(kTweenHasUpdate, static_cast<bool>(callback));
        ColdOf(m_index).onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (SlotOf(m_index, m_generation)) ColdOf(m_index).onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (SlotOf(m_index, m_generation)) ColdOf(m_index).onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (SlotOf(m_index, m_generation)) ColdOf(m_index).onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    const TweenHot* s = SlotOf(m_index, m_generation);
    // A tween inside a sequence ends with its sequence: the sequence still drives its slot.
    if (s && !s->Has(kTweenInSequence)) TweenPool::Get().End(m_index, complete, false);
}

void Tween::Complete() {
    Kill(true);
}

void Tween::Pause() {
    if (TweenHot* s = SlotOf(m_index, m_generation)) s->Set(kTweenPaused, true);
}

void Tween::Play() {
    if (TweenHot* s = SlotOf(m_index, m_generation)) s->Set(kTweenPaused, false);
}

// Changes nothing if either handle is inactive, this is not a sequence, it has started, or the
// child is the sequence itself or already belongs to one.
Tween& Tween::Insert(float atSeconds, Tween tween) {
    TweenHot* sequence = SlotOf(m_index, m_generation);
    TweenHot* child = SlotOf(tween.m_index, tween.m_generation);
    if (!sequence || !child || sequence->kind != TweenKind::Sequence || child == sequence ||
        child->Has(kTweenInSequence) || sequence->Has(kTweenStarted)) {
        return *this;
    }
    child->Set(kTweenInSequence, true);
    TweenPool::Get().activeStale = true;  // the child leaves the top-level list
    TweenCold& cold = ColdOf(m_index);
    const double start = std::max(0.0f, atSeconds);
    cold.children.push_back({tween.m_index, start});
    cold.lastChildStart = start;
    // The end only grows: a 0.5 second tween inserted at 0 leaves a 2 second sequence at 2. The
    // child's delay and loops are measured now, so set them before adding it.
    cold.sequenceEnd = std::max(cold.sequenceEnd, start + TweenLength(*child));
    sequence->SetDuration(cold.sequenceEnd);
    return *this;
}

// Appending tweens of 1 and 2 seconds starts them at 0 and 1 and ends at 3; a Join after that
// starts at 1. On a handle that is no sequence, Insert refuses.
Tween& Tween::Append(Tween tween) {
    return SlotOf(m_index, m_generation)
               ? Insert(static_cast<float>(ColdOf(m_index).sequenceEnd), tween)
               : *this;
}

Tween& Tween::Join(Tween tween) {
    return SlotOf(m_index, m_generation)
               ? Insert(static_cast<float>(ColdOf(m_index).lastChildStart), tween)
               : *this;
}

Tween& Tween::AppendInterval(float seconds) {
    TweenHot* sequence = SlotOf(m_index, m_generation);
    if (!sequence || sequence->kind != TweenKind::Sequence || sequence->Has(kTweenStarted))
        return *this;
    TweenCold& cold = ColdOf(m_index);
    // Only the end moves and no child is added, so a following Join still lines up with the last
    // added tween.
    cold.sequenceEnd += std::max(0.0f, seconds);
    sequence->SetDuration(cold.sequenceEnd);
    return *this;
}

Tween& Tween::AppendCallback(std::function<void()> callback) {
    return SlotOf(m_index, m_generation)
               ? InsertCallback(static_cast<float>(ColdOf(m_index).sequenceEnd),
                                std::move(callback))
               : *this;
}

Tween& Tween::InsertCallback(float atSeconds, std::function<void()> callback) {
    const TweenHot* owner = SlotOf(m_index, m_generation);
    // Tested before the call is created: if Insert refused it later, it would stay a top-level
    // tween and run on its own.
    if (!owner || owner->kind != TweenKind::Sequence || owner->Has(kTweenStarted)) return *this;
    const double end = ColdOf(m_index).sequenceEnd;
    // Creating this tween may move the hot records, so owner must not be used from here on; the
    // sequence is looked up again below.
    Tween call = Tweens::DelayedCall(0, std::move(callback));
    Insert(atSeconds, call);
    // A call takes no time: it does not move the end or the Join point past it.
    if (TweenHot* sequence = SlotOf(m_index, m_generation)) {
        TweenCold& cold = ColdOf(m_index);
        // With the end at 2, a call at 1 leaves it at 2 and a call at 3 moves it to 3.
        cold.sequenceEnd = std::max(end, static_cast<double>(atSeconds));
        sequence->SetDuration(cold.sequenceEnd);
    }
    return *this;
}

}  // namespace Engine
