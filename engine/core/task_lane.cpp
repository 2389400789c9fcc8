#include "engine/core/task_lane.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <vector>

#include "engine/core/main_thread.h"

namespace Engine {

#ifdef SP_THREADLESS
constexpr TaskLane::Mode kDefaultMode = TaskLane::Mode::BetweenFrames;
#else
constexpr TaskLane::Mode kDefaultMode = TaskLane::Mode::Threads;
#endif

struct TaskLane::State {
    struct Entry {
        std::chrono::steady_clock::time_point due;
        std::uint64_t sequence;
        Job job;
        bool operator>(const Entry& other) const {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };

    std::mutex mutex;  // guards the queue, the sequence and `stopping`
    std::condition_variable wake;
    std::condition_variable idle;  // a job ended or the lane stopped
    bool running = false;          // a job is running (Threads form)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    std::uint64_t sequence = 0;
    bool stopping = false;
    std::stop_source stop;
    std::thread thread;  // only in the Threads form
    bool threaded = false;

    // Takes the next job that is due and was posted before `cutoff`; false when there is none.
    bool TakeDue(std::uint64_t cutoff, Job& out) {
        std::lock_guard lock(mutex);
        if (stopping || queue.empty()) return false;
        const Entry& top = queue.top();
        if (top.sequence >= cutoff || top.due > std::chrono::steady_clock::now()) return false;
        out = std::move(const_cast<Entry&>(top).job);
        queue.pop();
        return true;
    }

    void RunThread() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (queue.empty()) {
                wake.wait(lock);
                continue;
            }
            const auto due = queue.top().due;
            if (std::chrono::steady_clock::now() < due) {
                wake.wait_until(lock, due);
                continue;
            }
            Job job = std::move(const_cast<Entry&>(queue.top()).job);
            queue.pop();
            // Jobs run unlocked, so they may post further jobs.
            running = true;
            lock.unlock();
            job(stop.get_token());
            job = nullptr;  // what it captured goes on this thread, before the next job
            lock.lock();
            running = false;
            idle.notify_all();
        }
        idle.notify_all();
    }

    // Takes the oldest job, due or not; false when there is none.
    bool TakeAny(Job& out) {
        std::lock_guard lock(mutex);
        if (stopping || queue.empty()) return false;
        out = std::move(const_cast<Entry&>(queue.top()).job);
        queue.pop();
        return true;
    }
};

namespace {

struct Lanes {
    TaskLane::Mode mode = kDefaultMode;
    std::vector<std::weak_ptr<TaskLane::State>> betweenFrames;  // main thread only
};

// One per process: the form every lane takes, and the threadless lanes the frame runs.
Lanes& lanes() {
    static Lanes instance;
    return instance;
}

}  // namespace

TaskLane::TaskLane() : m_state(std::make_shared<State>()) {
    if (lanes().mode == Mode::BetweenFrames) {
        lanes().betweenFrames.push_back(m_state);
        return;
    }
    m_state->threaded = true;
    m_state->thread = std::thread([state = m_state.get()] { state->RunThread(); });
}

TaskLane::~TaskLane() {
    Stop();
}

void TaskLane::Post(Job job, std::chrono::milliseconds delay) {
    if (!job) return;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->stopping) return;
        m_state->queue.push({std::chrono::steady_clock::now() + delay, m_state->sequence++,
                             std::move(job)});
    }
    m_state->wake.notify_one();
}

void TaskLane::Post(std::function<void()> job, std::chrono::milliseconds delay) {
    if (!job) return;
    Post(Job([job = std::move(job)](std::stop_token) { job(); }), delay);
}

void TaskLane::Drain() {
    if (!m_state->threaded) {
        Job job;
        while (m_state->TakeAny(job)) {
            job(m_state->stop.get_token());
            job = nullptr;
        }
        return;
    }
    std::unique_lock lock(m_state->mutex);
    m_state->idle.wait(lock, [this] {
        return m_state->stopping || (m_state->queue.empty() && !m_state->running);
    });
}

void TaskLane::Stop() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->stop.request_stop();
    m_state->wake.notify_one();
    if (m_state->thread.joinable()) m_state->thread.join();
    // Dropped jobs are destroyed here, outside the lock: they may own objects (a shown ad) that
    // own this lane's owner, which would otherwise never be freed.
    decltype(m_state->queue) dropped;
    {
        std::lock_guard lock(m_state->mutex);
        dropped.swap(m_state->queue);
    }
}

std::thread::id TaskLane::Id() const {
    return m_state->threaded ? m_state->thread.get_id() : MainThread::Id();
}

bool TaskLane::IsThreaded() const {
    return m_state->threaded;
}

void TaskLane::SetMode(Mode mode) {
    lanes().mode = mode;
}

TaskLane::Mode TaskLane::CurrentMode() {
    return lanes().mode;
}

void TaskLane::RunBetweenFrames() {
    auto& list = lanes().betweenFrames;
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    // A snapshot: a job may make or stop lanes.
    const auto snapshot = list;
    for (const auto& weak : snapshot) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) continue;
        std::uint64_t cutoff = 0;
        {
            std::lock_guard lock(state->mutex);
            cutoff = state->sequence;
        }
        Job job;
        while (state->TakeDue(cutoff, job)) {
            job(state->stop.get_token());
            job = nullptr;
        }
    }
}

}  // namespace Engine
