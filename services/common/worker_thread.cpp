#include "services/common/worker_thread.h"

namespace Services {

WorkerThread::WorkerThread() : m_thread([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
    Stop();
}

void WorkerThread::Post(Task task, std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        m_queue.push({std::chrono::steady_clock::now() + delay, m_sequence++, std::move(task)});
    }
    m_wake.notify_one();
}

void WorkerThread::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
    // Dropped tasks are destroyed here, outside the lock: they may own objects (a shown ad)
    // that own this worker's owner, which would otherwise never be freed.
    decltype(m_queue) dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_queue);
    }
}

void WorkerThread::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_queue.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto due = m_queue.top().due;
        if (std::chrono::steady_clock::now() < due) {
            m_wake.wait_until(lock, due);
            continue;
        }
        Task task = std::move(const_cast<Entry&>(m_queue.top()).task);
        m_queue.pop();
        // Tasks run unlocked, so they may post further tasks.
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace Services
