#pragma once
// An asynchronous result as the outside services' SDKs hand them out: completed or not,
// faulted or not, the result, and continuations. Completed by a TaskCompletionSource, usually
// on a stand-in's worker thread.
// Thread safety: every member may be called from any thread. A ContinueWith continuation runs on
// the thread that completes the task, or at once on the caller's thread when it has completed
// already; a ContinueOnMainThread continuation always runs on the engine's main thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/main_thread.h"

namespace Services {

template <class T>
class TaskCompletionSource;

template <class T>
class Task {
public:
    using Continuation = std::function<void(const Task<T>&)>;

    /// True once finished, successfully or faulted.
    bool IsCompleted() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->completed;
    }
    /// True when it finished with an error.
    bool IsFaulted() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->completed && m_state->error.has_value();
    }
    /// The value when it finished successfully; nothing while running or after a fault.
    std::optional<T> Result() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->result;
    }
    /// The error text of a faulted task; empty otherwise.
    std::string Error() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->error.value_or(std::string());
    }
    /// Runs then(task) once the task has finished.
    void ContinueWith(Continuation then) const {
        {
            std::lock_guard lock(m_state->mutex);
            if (!m_state->completed) {
                m_state->continuations.push_back(std::move(then));
                return;
            }
        }
        then(*this);
    }
    /// Runs then(task) on the main thread, in the main-thread phase of the frame after the task
    /// has finished, unless `owner` has been destroyed by then.
    void ContinueOnMainThread(Engine::Handle owner, Continuation then) const {
        ContinueWith([owner, then = std::move(then)](const Task<T>& task) {
            Engine::MainThread::Post(owner, [then, task] { then(task); });
        });
    }

private:
    friend class TaskCompletionSource<T>;
    struct State {
        std::mutex mutex;
        bool completed = false;
        std::optional<T> result;
        std::optional<std::string> error;
        std::vector<Continuation> continuations;
    };
    explicit Task(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

template <class T>
class TaskCompletionSource {
public:
    TaskCompletionSource() : m_state(std::make_shared<typename Task<T>::State>()) {}

    /// The task this source completes.
    Task<T> GetTask() const { return Task<T>(m_state); }
    /// Completes with a value; false when it had completed already.
    bool SetResult(T value) { return Complete(std::move(value), std::nullopt); }
    /// Completes with an error; false when it had completed already.
    bool SetError(std::string error) { return Complete(std::nullopt, std::move(error)); }

private:
    bool Complete(std::optional<T> value, std::optional<std::string> error) {
        std::vector<typename Task<T>::Continuation> continuations;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->completed) return false;
            m_state->completed = true;
            m_state->result = std::move(value);
            m_state->error = std::move(error);
            continuations.swap(m_state->continuations);
        }
        const Task<T> task(m_state);
        for (auto& then : continuations) then(task);
        return true;
    }

    std::shared_ptr<typename Task<T>::State> m_state;
};

}  // namespace Services
