#pragma once
// One piece of work off the main thread with a completion on it: Start runs `work` on a lane of
// its own (a thread, or between frames in the threadless form, see task_lane.h), then posts
// `done` to the main thread (MainThread::Post) keyed by the owner's handle. The task is cancelled
// with its owner: when the owner is destroyed, or the BackgroundTask is cancelled or destroyed,
// `done` never runs and the work's stop token is set (long work checks it and returns early).
// Work that ignores the token finishes in the background; the engine waits for it when it
// shuts down, never leaving a thread running while the process ends.
//   work  runs off the main thread: it may touch only what it owns or captured by value.
//   done  runs on the main thread, in the main-thread phase of a later frame.
// Thread safety: main thread only (the work itself runs on its lane).

#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>

#include "engine/core/object.h"

namespace Engine {

class BackgroundTask {
public:
    using Work = std::function<void(std::stop_token)>;
    using Done = std::function<void()>;

    BackgroundTask() = default;
    /// Cancels the task (without waiting for its work).
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    /// Starts work (a task still running is cancelled first); done (may be empty) follows on the
    /// main thread while `owner` lives. A null owner handle ties the task to this object alone.
    void Start(Handle owner, Work work, Done done);
    /// Whether a started task has not yet completed or been cancelled.
    bool IsRunning() const;
    /// Cancels: done never runs, the work's stop token is set; returns at once.
    void Cancel();
    /// Cancels and waits until the work has returned.
    void CancelAndWait();
    /// Waits for the work to return (in the threadless form, runs it now) and runs done here,
    /// instead of at a later frame; nothing when the task is not running.
    void FinishNow();

    /// Starts a task that nothing holds: it ends with its owner, or when the engine shuts down.
    static void Launch(Handle owner, Work work, Done done = {});
    /// Engine loop: frees the lanes of finished work and cancels tasks whose owner is gone.
    static void ReapFinished();
    /// Engine shutdown: cancels every task and waits for all their work.
    static void CancelAll();
    /// Tasks whose work has not yet returned (diagnostics and tests).
    static std::size_t WorkingCount();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

}  // namespace Engine
