#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/tween/tween_pool.h"
#include "engine/tween/tweens.h"

namespace Engine {
namespace {
TweenSlot* SlotOf(std::uint32_t index, std::uint32_t generation) {
    return TweenPool::Get().Find(index, generation);
}
}  // namespace

bool Tween::IsActive() const {
    return SlotOf(m_index, m_generation) != nullptr;
}

bool Tween::IsPlaying() const {
    const TweenSlot* s = SlotOf(m_index, m_generation);
    return s && !s->paused;
}

float Tween::Duration() const {
    const TweenSlot* s = SlotOf(m_index, m_generation);
    return s ? static_cast<float>(s->duration) : 0;
}

float Tween::Elapsed() const {
    const TweenSlot* s = SlotOf(m_index, m_generation);
    return s ? static_cast<float>(std::max(0.0, s->elapsed - s->delay)) : 0;
}

int Tween::CompletedLoops() const {
    const TweenSlot* s = SlotOf(m_index, m_generation);
    return s ? s->completedLoops : 0;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenSlot* s = SlotOf(m_index, m_generation)) {
        s->ease = ease;
        s->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (TweenSlot* s = SlotOf(m_index, m_generation))
        s->curve = std::make_unique<AnimationCurve>(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenSlot* s = SlotOf(m_index, m_generation); s && !s->started) {
        s->delay = std::max(0.0f, seconds);
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenSlot* s = SlotOf(m_index, m_generation)) {
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenSlot* s = SlotOf(m_index, m_generation)) s->unscaled = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenSlot* s = SlotOf(m_index, m_generation); s && !s->started) s->relative = relative;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (TweenSlot* s = SlotOf(m_index, m_generation)) s->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenSlot* s = SlotOf(m_index, m_generation)) s->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (TweenSlot* s = SlotOf(m_index, m_generation)) s->onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenSlot* s = SlotOf(m_index, m_generation)) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (TweenSlot* s = SlotOf(m_index, m_generation)) s->onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    const TweenSlot* s = SlotOf(m_index, m_generation);
    // A tween inside a sequence ends with its sequence: the sequence still drives its slot.
    if (s && !s->inSequence) TweenPool::Get().End(m_index, complete, false);
}

void Tween::Complete() {
    Kill(true);
}

void Tween::Pause() {
    if (TweenSlot* s = SlotOf(m_index, m_generation)) s->paused = true;
}

void Tween::Play() {
    if (TweenSlot* s = SlotOf(m_index, m_generation)) s->paused = false;
}

Tween& Tween::Insert(float atSeconds, Tween tween) {
    TweenSlot* sequence = SlotOf(m_index, m_generation);
    TweenSlot* child = SlotOf(tween.m_index, tween.m_generation);
    if (!sequence || !child || sequence->kind != TweenKind::Sequence || child == sequence ||
        child->inSequence || sequence->started) {
        return *this;
    }
    child->inSequence = true;
    const double start = std::max(0.0f, atSeconds);
    sequence->children.push_back({tween.m_index, start});
    sequence->lastChildStart = start;
    sequence->sequenceEnd = std::max(sequence->sequenceEnd, start + TweenLength(*child));
    sequence->duration = sequence->sequenceEnd;
    return *this;
}

Tween& Tween::Append(Tween tween) {
    const TweenSlot* sequence = SlotOf(m_index, m_generation);
    return sequence ? Insert(static_cast<float>(sequence->sequenceEnd), tween) : *this;
}

Tween& Tween::Join(Tween tween) {
    const TweenSlot* sequence = SlotOf(m_index, m_generation);
    return sequence ? Insert(static_cast<float>(sequence->lastChildStart), tween) : *this;
}

Tween& Tween::AppendInterval(float seconds) {
    TweenSlot* sequence = SlotOf(m_index, m_generation);
    if (!sequence || sequence->kind != TweenKind::Sequence || sequence->started) return *this;
    sequence->sequenceEnd += std::max(0.0f, seconds);
    sequence->duration = sequence->sequenceEnd;
    return *this;
}

Tween& Tween::AppendCallback(std::function<void()> callback) {
    const TweenSlot* sequence = SlotOf(m_index, m_generation);
    return sequence ? InsertCallback(static_cast<float>(sequence->sequenceEnd), std::move(callback))
                    : *this;
}

Tween& Tween::InsertCallback(float atSeconds, std::function<void()> callback) {
    const TweenSlot* owner = SlotOf(m_index, m_generation);
    if (!owner || owner->kind != TweenKind::Sequence || owner->started) return *this;
    const double end = owner->sequenceEnd;
    Tween call = Tweens::DelayedCall(0, std::move(callback));
    Insert(atSeconds, call);
    // A call takes no time: it does not move the end or the Join point past it.
    if (TweenSlot* sequence = SlotOf(m_index, m_generation)) {
        sequence->sequenceEnd = std::max(end, static_cast<double>(atSeconds));
        sequence->duration = sequence->sequenceEnd;
    }
    return *this;
}

}  // namespace Engine
