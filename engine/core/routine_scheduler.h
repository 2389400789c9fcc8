#pragma once
// Steps every running routine: the routine phase resumes those whose wait is over, the
// end-of-frame phase those waiting for the end of the frame. Slots are pooled and reused, so a
// resume in steady state allocates nothing. Behaviour's StartRoutine/StopRoutine call in here.
// Thread safety: main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace Engine {

class RoutineScheduler {
public:
    /// The process-wide scheduler.
    static RoutineScheduler& Get();

    /// Takes over the routine, runs it up to its first wait and returns its handle.
    RoutineHandle Start(Behaviour& host, Routine routine, std::string name);
    /// Stops a routine (a routine that stops itself ends at its next wait).
    void Stop(RoutineHandle handle);
    /// Stops the host's routines started under the name.
    void StopNamed(Behaviour& host, std::string_view name);
    /// Stops every routine of the host.
    void StopAll(Behaviour& host);
    /// Whether the handle's routine still runs.
    bool IsRunning(RoutineHandle handle) const;

    /// Routine phase: resumes every routine whose frame, time or condition wait is over.
    void StepRoutines();
    /// End-of-frame phase: resumes every routine waiting for the end of this frame.
    void StepEndOfFrame();
    /// Whether the end-of-frame phase is running (a new end-of-frame wait then means next frame).
    bool InEndOfFrame() const { return m_inEndOfFrame; }
    /// Stops every routine.
    void Clear();
    /// Number of running routines.
    std::size_t RunningCount() const { return m_running; }

private:
    struct Slot {
        Routine::Coro coro;
        Behaviour* host = nullptr;
        std::string name;
        std::uint32_t generation = 1;
        bool alive = false;
        bool resuming = false;
        bool stopRequested = false;
    };

    void Resume(std::uint32_t index);
    void Kill(std::uint32_t index);
    bool Ready(std::uint32_t index);
    void Compact();
    std::uint32_t AllocateSlot();

    std::vector<Slot> m_slots{Slot{{}, nullptr, {}, 0, false, false, false}};
    std::vector<std::uint32_t> m_order;  // running slots in start order
    std::vector<std::uint32_t> m_free;
    std::size_t m_running = 0;
    int m_iterating = 0;
    bool m_dirty = false;
    bool m_inEndOfFrame = false;
};

}  // namespace Engine
