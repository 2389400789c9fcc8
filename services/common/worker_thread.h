#pragma once
// A stand-in's own worker thread: runs posted tasks in due-time order (posting order among
// equal times), the way a real SDK raises its completions and events on threads of its own.
// Thread safety: Post and Id from any thread; Stop and the destructor from the owner, never
// from a task on this worker.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace Services {

class WorkerThread {
public:
    using Task = std::function<void()>;

    /// Starts the thread.
    WorkerThread();
    /// Stops the thread; tasks not yet run are dropped.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    /// Runs task on the worker after delay (0 = as soon as the tasks before it have run).
    void Post(Task task, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    /// The worker's thread id.
    std::thread::id Id() const { return m_thread.get_id(); }
    /// Ends the thread after the running task; pending tasks are dropped. Idempotent.
    void Stop();

private:
    struct Entry {
        std::chrono::steady_clock::time_point due;
        std::uint64_t sequence;
        Task task;
        bool operator>(const Entry& other) const {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };

    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> m_queue;
    std::uint64_t m_sequence = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace Services
