/*
 * Runs coroutines from pooled slots. Start takes over a coroutine frame and resumes it at once;
 * after that the two step passes walk the slots in start order and resume those whose wait is
 * over. Routines, their destructors and wait conditions can call back in at any point, so a dead
 * slot stays in the order list until no pass is running, and only then becomes reusable. Handles
 * pair a slot with its generation, which changes when the routine ends.
 */
#include "engine/core/routine_scheduler.h"

#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace Engine {
namespace {
// Game and real time accumulate frame deltas; the tolerance keeps a wait of exactly N frames'
// worth of seconds from slipping one frame on rounding.
constexpr double kTimeTolerance = 1e-6;

// Call only from inside a catch block: the bare throw rethrows the exception being handled, and
// with none it would end the process.
void LogConditionFailure() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine wait condition threw: ") + e.what());
    } catch (...) {
        Log::Error("Routine wait condition threw an unknown exception");
    }
}
}  // namespace

RoutineScheduler& RoutineScheduler::Get() {
    // One per process; each Runtime empties it when it starts and when it stops.
    static RoutineScheduler scheduler;
    return scheduler;
}

// May grow m_slots, so references to slots taken before this call must not be used after it. Slot
// 0 is filled from the start and never freed, so index 0 can stand for the null handle.
std::uint32_t RoutineScheduler::AllocateSlot() {
    if (!m_free.empty()) {
        const std::uint32_t index = m_free.back();
        m_free.pop_back();
        return index;
    }
    m_slots.emplace_back();
    return static_cast<std::uint32_t>(m_slots.size() - 1);
}

RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine, std::string name) {
    Routine::Coro coro = routine.Release();
    if (!coro) return {};
    const std::uint32_t index = AllocateSlot();
    Slot& slot = m_slots[index];
    slot.coro = coro;
    slot.host = &host;
    slot.name = std::move(name);
    slot.alive = true;
    slot.stopRequested = false;
    const RoutineHandle handle{index, slot.generation};
    coro.promise().host = &host;
    coro.promise().self = handle;
    ++host.m_routineCount;
    ++m_running;
    m_order.push_back(index);
    // Comes after all bookkeeping, because the routine may stop itself or start others during this
    // first run. It may also finish here, in which case the returned handle already reads as not
    // running.
    Resume(index);
    return handle;
}

void RoutineScheduler::Resume(std::uint32_t index) {
    // Copies, not references: the routine may start others and grow m_slots while it runs.
    Routine::Coro coro = m_slots[index].coro;
    Behaviour* host = m_slots[index].host;
    // While this is set, Stop only records a request and the step passes skip the slot.
    m_slots[index].resuming = true;
    World::Get().Enter(host);
    coro.resume();
    World::Get().Leave();
    // Looked up again because m_slots may have moved while the routine ran.
    Slot& slot = m_slots[index];
    slot.resuming = false;
    if (coro.done() || slot.stopRequested) Kill(index);
}

void RoutineScheduler::Kill(std::uint32_t index) {
    Slot& slot = m_slots[index];
    if (!slot.alive) return;
    Routine::Coro coro = slot.coro;
    slot.coro = {};
    slot.alive = false;
    slot.stopRequested = false;
    // Invalidates every handle to the ended routine. On wrap-around it skips 0, the generation of
    // the null handle.
    if (++slot.generation == 0) slot.generation = 1;
    if (slot.host && slot.host->m_routineCount > 0) --slot.host->m_routineCount;
    slot.host = nullptr;
    slot.name.clear();
    --m_running;
    m_dirty = true;
    // Last: destroying the frame runs the routine's local destructors, which may call back in.
    coro.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& slot = m_slots[handle.index];
    // A coroutine frame must not be destroyed while it is executing, so Resume does it once
    // control returns at the next co_await or at the end.
    if (slot.resuming) {
        slot.stopRequested = true;
        return;
    }
    Kill(handle.index);
}

void RoutineScheduler::StopNamed(Behaviour& host, std::string_view name) {
    if (host.m_routineCount == 0) return;
    // Fixed up front: stopping a routine runs its destructors, and routines they start are
    // appended beyond this count and left alone. Indexing also survives m_order reallocating.
    const std::size_t count = m_order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = m_order[i];
        const Slot& slot = m_slots[index];
        if (slot.alive && slot.host == &host && slot.name == name) {
            Stop({index, slot.generation});
        }
    }
}

void RoutineScheduler::StopAll(Behaviour& host) {
    if (host.m_routineCount == 0) return;
    const std::size_t count = m_order.size();
    for (std::size_t i = 0; i < count && host.m_routineCount > 0; ++i) {
        const std::uint32_t index = m_order[i];
        const Slot& slot = m_slots[index];
        if (slot.alive && slot.host == &host) Stop({index, slot.generation});
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.index == 0 || handle.index >= m_slots.size()) return false;
    const Slot& slot = m_slots[handle.index];
    return slot.alive && slot.generation == handle.generation;
}

bool RoutineScheduler::Ready(std::uint32_t index) {
    const WaitState& wait = m_slots[index].coro.promise().wait;
    if (Time::frameCount() < wait.fromFrame) return false;
    switch (wait.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::GameTime:
            // For example, a wait until 1.0 is over at 0.9999995.
            return Time::time() + kTimeTolerance >= wait.until;
        case WaitKind::RealTime:
            return Time::unscaledTime() + kTimeTolerance >= wait.until;
        // Only StepEndOfFrame resumes these.
        case WaitKind::EndOfFrame:
            return false;
        case WaitKind::Routine:
            // The target's slot may already hold another routine, but its generation then differs
            // and the wait still ends.
            return !IsRunning(wait.target);
        case WaitKind::Until:
        case WaitKind::While:
            break;
    }
    if (!wait.condition) return true;
    const bool until = wait.kind == WaitKind::Until;
    World::Get().Enter(m_slots[index].host);
    bool holds = false;
    try {
        holds = wait.condition();
    } catch (...) {
        // Keeps Enter and Leave paired before the exception reaches StepRoutines, which logs it
        // and stops the routine.
        World::Get().Leave();
        throw;
    }
    World::Get().Leave();
    return until ? holds : !holds;
}

void RoutineScheduler::StepRoutines() {
    Compact();
    // Holds off Compact, which would shift the entries this loop is indexing.
    ++m_iterating;
    // Routines started during this pass wait at least until the next frame, so `count` is enough.
    const std::size_t count = m_order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = m_order[i];
        if (!m_slots[index].alive || m_slots[index].resuming) continue;
        bool ready = false;
        try {
            ready = Ready(index);
        } catch (...) {
            LogConditionFailure();
            Stop({index, m_slots[index].generation});
            continue;
        }
        // The condition itself may have stopped this routine, so alive is tested again.
        if (ready && m_slots[index].alive) Resume(index);
    }
    --m_iterating;
    Compact();
}

void RoutineScheduler::StepEndOfFrame() {
    Compact();
    ++m_iterating;
    m_inEndOfFrame = true;
    const std::uint64_t frame = Time::frameCount();
    const std::size_t count = m_order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = m_order[i];
        const Slot& slot = m_slots[index];
        if (!slot.alive || slot.resuming) continue;
        const WaitState& wait = slot.coro.promise().wait;
        // The frame test holds back a wait that was set for a later frame, such as one begun
        // during this very pass.
        if (wait.kind == WaitKind::EndOfFrame && wait.fromFrame <= frame) Resume(index);
    }
    m_inEndOfFrame = false;
    --m_iterating;
    Compact();
}

// Keeps start order: with slots 3, 5 and 7 listed and 5 dead, the list becomes 3, 7 and slot 5
// goes to the free list.
void RoutineScheduler::Compact() {
    if (!m_dirty || m_iterating > 0) return;
    std::size_t out = 0;
    for (std::uint32_t index : m_order) {
        if (m_slots[index].alive) {
            m_order[out++] = index;
        } else {
            m_free.push_back(index);
        }
    }
    m_order.resize(out);
    m_dirty = false;
}

void RoutineScheduler::Clear() {
    const std::size_t count = m_order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = m_order[i];
        if (m_slots[index].alive) Kill(index);
    }
    Compact();
}

}  // namespace Engine
