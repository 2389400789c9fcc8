#pragma once
// The engine's one way onto the main thread. Any thread posts a call keyed by the handle of the
// object it is for; the engine loop flushes the queue once per frame, in the main-thread phase
// (see runtime.h), and drops every call whose object has been destroyed by then, so work that
// arrives late from another thread never touches a dead object.
//   - Calls run in the order they were posted; calls posted during the flush (by a running call
//     or by another thread) run in the same flush.
//   - Post(target, call, Delivery::WhenEnabled) waits while the target behaviour is disabled or
//     its object inactive, and runs at the first flush after it is enabled again.
//   - A call that throws is logged and ends that frame's flush; the rest run at the next one.
// Thread safety: Post and PendingCount from any thread; everything else on the main thread.

#include <cstddef>
#include <functional>
#include <thread>

#include "engine/core/object.h"

namespace Engine {

class MainThread {
public:
    using Call = std::function<void()>;
    /// When a call may run.
    enum class Delivery {
        WhileAlive,   // at the next flush, while the target lives
        WhenEnabled,  // at the first flush where the target behaviour is active and enabled
    };

    /// Queues `call` for `target` (any thread); an empty call is ignored. A null handle means
    /// the call belongs to no object and always runs.
    static void Post(Handle target, Call call, Delivery delivery = Delivery::WhileAlive);
    /// Engine loop: runs the queued calls (see the header comment).
    static void Flush();
    /// Calls waiting for a flush (diagnostics and tests).
    static std::size_t PendingCount();
    /// Drops every queued call (a fresh engine starts with none).
    static void Clear();

    /// Makes the calling thread the main thread (the engine loop does it when it starts).
    static void BindToCurrentThread();
    /// Whether the caller runs on the main thread (true before any thread was bound).
    static bool IsCurrent();
    /// The main thread's id (the caller's before any thread was bound).
    static std::thread::id Id();
};

}  // namespace Engine
