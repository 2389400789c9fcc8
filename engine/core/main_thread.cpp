#include "engine/core/main_thread.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace Engine {
namespace {

struct PostedCall {
    Handle target;
    MainThread::Call call;
    MainThread::Delivery delivery = MainThread::Delivery::WhileAlive;
};

struct PostQueue {
    std::mutex mutex;  // guards entries; never held while a call runs
    std::deque<PostedCall> entries;
    std::atomic<std::thread::id> mainThread{};
};

// One per process, made when the first Runtime binds the main thread: so it goes at exit only
// after what was made later, the background tasks' registry joining its lanes among them. The
// services that post from threads of their own (the ad network SDK, the analytics and
// push-messaging clients) are stopped by the run's service stack before then.
PostQueue& postedCalls() {
    static PostQueue instance;
    return instance;
}

bool TakeNext(PostedCall& out) {
    std::lock_guard lock(postedCalls().mutex);
    if (postedCalls().entries.empty()) return false;
    out = std::move(postedCalls().entries.front());
    postedCalls().entries.pop_front();
    return true;
}

// Held calls go back in front of what was posted meanwhile, in their own order.
void PutBack(std::deque<PostedCall>& held) {
    if (held.empty()) return;
    std::lock_guard lock(postedCalls().mutex);
    postedCalls().entries.insert(postedCalls().entries.begin(), std::make_move_iterator(held.begin()),
                           std::make_move_iterator(held.end()));
}

enum class Verdict { Run, Drop, Hold };

Verdict Judge(const PostedCall& entry) {
    if (entry.target == Handle{}) return Verdict::Run;
    Object* target = entry.target.Get();
    if (!target) return Verdict::Drop;
    if (entry.delivery == MainThread::Delivery::WhileAlive) return Verdict::Run;
    const auto* behaviour = dynamic_cast<const Behaviour*>(target);
    return behaviour && !behaviour->IsActiveAndEnabled() ? Verdict::Hold : Verdict::Run;
}

bool RunGuarded(const MainThread::Call& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("MAIN THREAD: a posted call threw: ") + e.what());
    } catch (...) {
        Log::Error("MAIN THREAD: a posted call threw an unknown exception");
    }
    return false;
}

}  // namespace

void MainThread::Post(Handle target, Call call, Delivery delivery) {
    if (!call) return;
    std::lock_guard lock(postedCalls().mutex);
    postedCalls().entries.push_back({target, std::move(call), delivery});
}

void MainThread::Flush() {
    std::deque<PostedCall> held;
    PostedCall entry;
    while (TakeNext(entry)) {
        const Verdict verdict = Judge(entry);
        if (verdict == Verdict::Hold) held.push_back(std::move(entry));
        if (verdict != Verdict::Run) continue;
        // Moved out first: the call may post more work or destroy what it captured.
        const Call call = std::move(entry.call);
        if (!RunGuarded(call)) break;
    }
    PutBack(held);
}

std::size_t MainThread::PendingCount() {
    std::lock_guard lock(postedCalls().mutex);
    return postedCalls().entries.size();
}

void MainThread::Clear() {
    std::deque<PostedCall> dropped;
    {
        std::lock_guard lock(postedCalls().mutex);
        dropped.swap(postedCalls().entries);
    }
    // Destroyed outside the lock: what the calls captured may post on its way out.
}

void MainThread::BindToCurrentThread() {
    postedCalls().mainThread.store(std::this_thread::get_id());
}

std::thread::id MainThread::Id() {
    const std::thread::id bound = postedCalls().mainThread.load();
    return bound == std::thread::id{} ? std::this_thread::get_id() : bound;
}

bool MainThread::IsCurrent() {
    const std::thread::id bound = postedCalls().mainThread.load();
    return bound == std::thread::id{} || bound == std::this_thread::get_id();
}

}  // namespace Engine
