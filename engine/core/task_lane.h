#pragma once
// A lane of work off the main thread: jobs run one after another, in due-time order (posting
// order among equal times). It has two forms, chosen for the whole process by SetMode before
// lanes are made:
//   - Threads: the lane has a thread of its own.
//   - BetweenFrames: no threads at all. The engine loop runs the jobs that are due on the main
//     thread, between frames (RunBetweenFrames). Tests use it for repeatable runs; a platform
//     without threads (the browser) needs it. The build picks the default (SP_THREADLESS).
// Work meant for the main thread goes back through MainThread::Post; BackgroundTask wraps one
// job with its main-thread completion.
// Thread safety: Post, StopRequested and Id from any thread; Stop and the destructor from the
// owner, never from a job on this lane. SetMode and RunBetweenFrames on the main thread.

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace Engine {

class TaskLane {
public:
    /// A job; the token says the lane is stopping (a long job checks it and returns early).
    using Job = std::function<void(std::stop_token)>;
    /// Where lanes run their jobs.
    enum class Mode { Threads, BetweenFrames };

    /// Starts the lane (its thread, in the Threads form).
    TaskLane();
    /// Stops the lane (see Stop).
    ~TaskLane();
    TaskLane(const TaskLane&) = delete;
    TaskLane& operator=(const TaskLane&) = delete;

    /// Runs job on the lane after delay (0 = as soon as the jobs before it have run).
    void Post(Job job, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    /// The same for a job that ignores the stop token.
    void Post(std::function<void()> job,
              std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    /// Waits until every job posted so far has run (in the BetweenFrames form, runs them now,
    /// due or not). Not from a job on this lane.
    void Drain();
    /// Asks the running job to stop, waits for it to return and drops the jobs not yet run.
    /// Idempotent.
    void Stop();
    /// The thread the jobs run on (the main thread in the BetweenFrames form).
    std::thread::id Id() const;
    /// Whether this lane has a thread of its own.
    bool IsThreaded() const;

    /// The form new lanes take.
    static void SetMode(Mode mode);
    /// The form new lanes take now.
    static Mode CurrentMode();
    /// Engine loop, between frames: in the BetweenFrames form, runs every lane's due jobs (those
    /// posted meanwhile wait for the next time).
    static void RunBetweenFrames();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace Engine
