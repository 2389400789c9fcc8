/*
 * Runs each piece of work on its own lane and brings the completion back to the main thread. The
 * state in Shared is co-owned by the BackgroundTask, the registry entry, the lane's job and the
 * queued completion, so they may go away in any order. The registry owns the lanes, which is why
 * dropping a BackgroundTask does not wait for its thread. Two flags steer it: `finished` decides
 * whether done may still run, `workEnded` whether the lane can be freed.
 */
#include "engine/core/background_task.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "engine/core/main_thread.h"
#include "engine/core/task_lane.h"

namespace Engine {

struct BackgroundTask::Shared {
    Handle owner;
    BackgroundTask::Done done;  // main thread: taken by whoever finishes the task
    // Tells a task started without an owner from one whose owner has died; only the latter is
    // cancelled by ReapFinished.
    bool hasOwner = false;
    std::stop_source stop;
    std::atomic<bool> workEnded{false};
    bool finished = false;  // main thread: done ran, or the task was cancelled
};

namespace {

// Marking the task finished and moving done to a local come before the call, so done may itself
// cancel, restart or destroy the task without freeing the closure that is running.
void RunDone(BackgroundTask::Shared& shared) {
    if (shared.finished) return;
    shared.finished = true;
    const BackgroundTask::Done done = std::move(shared.done);
    if (done) done();
}

struct Working {
    std::shared_ptr<BackgroundTask::Shared> shared;
    std::unique_ptr<TaskLane> lane;
};

struct TaskRegistry {
    std::vector<Working> tasks;  // main thread only
    // At exit, every task is told to stop before its lane is joined.
    ~TaskRegistry() {
        for (auto& task : tasks) task.shared->stop.request_stop();
    }
};

TaskRegistry& taskRegistry() {
    static TaskRegistry instance;
    return instance;
}

std::shared_ptr<BackgroundTask::Shared> StartShared(Handle owner, BackgroundTask::Work work,
                                                    BackgroundTask::Done done) {
    auto shared = std::make_shared<BackgroundTask::Shared>();
    shared->owner = owner;
    shared->hasOwner = owner != Handle{};
    auto lane = std::make_unique<TaskLane>();
    shared->done = std::move(done);
    lane->Post([shared, work = std::move(work)](std::stop_token) mutable {
        // Work cancelled before its lane reaches it is skipped, yet the steps below still run so
        // the entry can be reaped. Cancelling goes through Shared's stop source; the lane's own
        // token is ignored.
        if (!shared->stop.stop_requested() && work) work(shared->stop.get_token());
        work = nullptr;  // what the work captured is freed on its own thread
        // The release store pairs with the acquire loads in ReapFinished and WorkingCount.
        shared->workEnded.store(true, std::memory_order_release);
        MainThread::Post(shared->owner, [shared] { RunDone(*shared); });
    });
    taskRegistry().tasks.push_back({shared, std::move(lane)});
    return shared;
}

// Clearing done frees its captures here on the main thread; otherwise they could die with the last
// reference to Shared, on the lane.
void Finish(BackgroundTask::Shared& shared) {
    shared.finished = true;
    shared.stop.request_stop();
    shared.done = nullptr;
}

std::vector<Working>::iterator FindWorking(const std::shared_ptr<BackgroundTask::Shared>& shared) {
    auto& tasks = taskRegistry().tasks;
    return std::find_if(tasks.begin(), tasks.end(),
                        [&](const Working& task) { return task.shared == shared; });
}

}  // namespace

BackgroundTask::~BackgroundTask() {
    Cancel();
}

// The previous work is not waited for, so old and new work may overlap for a while.
void BackgroundTask::Start(Handle owner, Work work, Done done) {
    Cancel();
    m_shared = StartShared(owner, std::move(work), std::move(done));
}

bool BackgroundTask::IsRunning() const {
    return m_shared && !m_shared->finished;
}

void BackgroundTask::Cancel() {
    if (!m_shared) return;
    Finish(*m_shared);
    m_shared.reset();
}

void BackgroundTask::CancelAndWait() {
    // Copied first because Cancel resets m_shared, which is the key for finding the lane.
    const std::shared_ptr<Shared> shared = m_shared;
    Cancel();
    if (!shared) return;
    const auto it = FindWorking(shared);
    if (it == taskRegistry().tasks.end()) return;
    const std::unique_ptr<TaskLane> lane = std::move(it->lane);
    taskRegistry().tasks.erase(it);
    // Joins the thread; in the threadless form the work had not started and never will.
    lane->Stop();
}

void BackgroundTask::FinishNow() {
    if (!IsRunning()) return;
    // Keeps the state alive should done restart or destroy this object.
    const std::shared_ptr<Shared> shared = m_shared;
    const auto it = FindWorking(shared);
    if (it != taskRegistry().tasks.end()) it->lane->Drain();
    // The completion already queued for the main-thread phase finds the task finished.
    if (shared->owner == Handle{} || shared->owner.Get()) RunDone(*shared);
}

void BackgroundTask::Launch(Handle owner, Work work, Done done) {
    StartShared(owner, std::move(work), std::move(done));
}

void BackgroundTask::ReapFinished() {
    auto& tasks = taskRegistry().tasks;
    // Cancelling comes before the erase: once its entry is gone, a task with a dead owner would no
    // longer be found here.
    for (auto& task : tasks) {
        if (task.shared->hasOwner && !task.shared->owner.Get()) Finish(*task.shared);
    }
    // Lanes whose work returned join at once.
    std::erase_if(tasks, [](const Working& task) {
        return task.shared->workEnded.load(std::memory_order_acquire);
    });
}

void BackgroundTask::CancelAll() {
    auto tasks = std::move(taskRegistry().tasks);
    taskRegistry().tasks.clear();
    // Every task is told to stop before the first wait, so the waits overlap: three threads
    // needing a second each take about one second, not three.
    for (auto& task : tasks) Finish(*task.shared);
    for (auto& task : tasks) task.lane->Stop();
}

// Cancelled tasks still count until their work returns.
std::size_t BackgroundTask::WorkingCount() {
    const auto& tasks = taskRegistry().tasks;
    return static_cast<std::size_t>(std::count_if(tasks.begin(), tasks.end(), [](const auto& t) {
        return !t.shared->workEnded.load(std::memory_order_acquire);
    }));
}

}  // namespace Engine
