/*
 * Implements the routine's side of waiting: each await_transform overload writes what the routine
 * waits for into its promise, and the scheduler later reads that record to decide when to resume.
 * An awaiter marked ready skips the suspension and leaves the record untouched. A Routine owns its
 * coroutine frame until Release hands it to the scheduler.
 */
#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace Engine {
namespace {
std::uint64_t NextFrameNumber() {
    return Time::frameCount() + 1;
}

// Fields set one by one: a resume in steady state must not allocate.
void SetWait(WaitState& wait, WaitKind kind, std::uint64_t fromFrame, double until = 0) {
    wait.kind = kind;
    wait.fromFrame = fromFrame;
    wait.until = until;
    // Clearing the unused fields also frees whatever an earlier condition had captured.
    wait.condition = nullptr;
    wait.target = {};
}
}  // namespace

bool RoutineHandle::IsRunning() const {
    return RoutineScheduler::Get().IsRunning(*this);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_coro) m_coro.destroy();
        m_coro = std::exchange(o.m_coro, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_coro) m_coro.destroy();
}

// Returning normally takes the coroutine to its final suspend, so the scheduler sees it as done
// and frees it like one that finished.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine threw: ") + e.what());
    } catch (...) {
        Log::Error("Routine threw an unknown exception");
    }
}

Routine::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    // Awaited in frame 10 at time 2.0 with 0.5 seconds, this records frame 11 and time 2.5; both
    // must be reached.
    SetWait(wait, WaitKind::GameTime, NextFrameNumber(), Time::time() + w.seconds);
    return {};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    SetWait(wait, WaitKind::RealTime, NextFrameNumber(), Time::unscaledTime() + w.seconds);
    return {};
}

Routine::Awaiter Routine::promise_type::await_transform(NextFrame) {
    SetWait(wait, WaitKind::None, NextFrameNumber());
    return {};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    const bool late = RoutineScheduler::Get().InEndOfFrame();
    // Asked for during frame 10's end-of-frame pass this gives frame 11; anywhere else it gives
    // 10, so the routine resumes in the pass still to come.
    SetWait(wait, WaitKind::EndOfFrame, late ? NextFrameNumber() : Time::frameCount());
    return {};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    SetWait(wait, WaitKind::Until, NextFrameNumber());
    wait.condition = std::move(w.condition);
    return {};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitWhile w) {
    SetWait(wait, WaitKind::While, NextFrameNumber());
    wait.condition = std::move(w.condition);
    return {};
}

Routine::Awaiter Routine::promise_type::await_transform(RoutineHandle target) {
    if (!target.IsRunning()) return {true};
    SetWait(wait, WaitKind::Routine, NextFrameNumber());
    wait.target = target;
    return {};
}

Routine::Awaiter Routine::promise_type::await_transform(Routine&& child) {
    if (!host) return {true};
    // If the child has already ended when StartRoutine returns, its handle isn't running and the
    // parent goes on without suspending.
    return await_transform(host->StartRoutine(std::move(child)));
}

}  // namespace Engine
