#pragma once
// Shares the rows of software blits between the calling thread and a helper thread: the calling
// thread draws the rows above a split, the helper the rows below it, and the call returns when
// both are done. Every row is drawn by exactly one of them with the same code, so the picture is
// the same as with one thread; draw order is kept because each call finishes before the next
// starts. Both threads sleep while they wait (no spinning).
// Thread safety: Run, SetHelper and the destructor are called from one thread (the render
// thread); the helper thread is private and only runs the rows Run hands it.
// The one place that does not hand work over through the engine's facility (MainThread::Post,
// TaskLane, BackgroundTask): a blit is split and joined within one call, hundreds of times a
// frame, and a hand-over through a queue per blit would cost more than the rows it shares. It
// passes nothing between frames and keeps no state another thread reads; without threads there
// is simply no helper (SetHelper(false)).

#include <atomic>
#include <cstdint>
#include <thread>

namespace Engine {

class RowSplitter {
public:
    /// Draws rows [y0, y1) of a blit described by `context`.
    using RowsFn = void (*)(const void* context, int y0, int y1);

    /// Work smaller than this many pixels is drawn by the calling thread alone.
    static constexpr std::int64_t kMinPixelsToSplit = 4096;

    RowSplitter() = default;
    ~RowSplitter();
    RowSplitter(const RowSplitter&) = delete;
    RowSplitter& operator=(const RowSplitter&) = delete;

    /// Starts (true) or stops (false) the helper thread; false when it could not be started.
    bool SetHelper(bool on);
    /// Whether a helper thread shares the rows.
    bool HasHelper() const { return m_thread.joinable(); }
    /// Runs fn over [y0, y1), split with the helper when there is one and the work covers at
    /// least kMinPixelsToSplit pixels (`pixels`): the helper takes [split, y1) (the middle row
    /// when `split` is outside (y0, y1)); returns when every row is drawn.
    void Run(RowsFn fn, const void* context, int y0, int y1, std::int64_t pixels, int split = -1);

private:
    void HelperLoop(std::uint32_t seen);

    std::thread m_thread;
    // The job handed to the helper; written before m_posted is raised, read after it is seen.
    RowsFn m_fn = nullptr;
    const void* m_context = nullptr;
    int m_y0 = 0, m_y1 = 0;
    std::atomic<std::uint32_t> m_posted{0};  // number of jobs handed over
    std::atomic<std::uint32_t> m_done{0};    // number of jobs the helper finished
    std::atomic<bool> m_stop{false};
};

}  // namespace Engine
