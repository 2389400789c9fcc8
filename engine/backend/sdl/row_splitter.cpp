// Row sharing for the software blits (see the header).
//
// The helper spins for a short while after each job, because a frame's blits follow each other
// within microseconds and waking a sleeping thread costs more than a small blit; between frames
// it sleeps on m_posted. The render thread spins for the helper's half, which takes about as
// long as its own.

#include "engine/backend/sdl/row_splitter.h"

#include <chrono>
#include <system_error>

#include "engine/core/log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

namespace {

// How long the helper keeps spinning for the next job before it sleeps.
constexpr auto kHelperSpin = std::chrono::microseconds(500);

inline void CpuRelax() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

}  // namespace

RowSplitter::~RowSplitter() {
    SetHelper(false);
}

bool RowSplitter::SetHelper(bool on) {
    if (on == HasHelper()) return on;
    if (!on) {
        m_stop.store(true);
        m_posted.fetch_add(1);
        m_posted.notify_one();
        m_thread.join();
        m_stop.store(false);
        m_done.store(m_posted.load());
        return false;
    }
    try {
        // The jobs seen so far are taken here: the first one may be posted before the thread runs.
        const std::uint32_t seen = m_posted.load();
        m_thread = std::thread([this, seen] { HelperLoop(seen); });
    } catch (const std::system_error& error) {
        Log::Warning(std::string("Drawing on one thread: the helper thread did not start: ") +
                     error.what());
        return false;
    }
    return true;
}

void RowSplitter::Run(RowsFn fn, const void* context, int y0, int y1, std::int64_t pixels) {
    if (!HasHelper() || y1 - y0 < 2 || pixels < kMinPixelsToSplit) {
        fn(context, y0, y1);
        return;
    }
    const int middle = y0 + (y1 - y0) / 2;
    m_fn = fn;
    m_context = context;
    m_y0 = middle;
    m_y1 = y1;
    const std::uint32_t job = m_posted.load(std::memory_order_relaxed) + 1;
    m_posted.store(job);
    // Pairs with the helper's store to m_sleeping before its wait: one of the two sees the other.
    if (m_sleeping.load()) m_posted.notify_one();
    fn(context, y0, middle);
    for (int spins = 0; m_done.load(std::memory_order_acquire) != job; ++spins) {
        if (spins < 4096) {
            CpuRelax();
        } else {
            std::this_thread::yield();
        }
    }
}

void RowSplitter::HelperLoop(std::uint32_t seen) {
    for (;;) {
        seen = WaitForJob(seen);
        if (m_stop.load()) return;
        m_fn(m_context, m_y0, m_y1);
        m_done.store(seen, std::memory_order_release);
    }
}

std::uint32_t RowSplitter::WaitForJob(std::uint32_t seen) {
    const auto until = std::chrono::steady_clock::now() + kHelperSpin;
    for (int spins = 0;; ++spins) {
        const std::uint32_t posted = m_posted.load(std::memory_order_acquire);
        if (posted != seen) return posted;
        if ((spins & 63) == 63 && std::chrono::steady_clock::now() >= until) break;
        CpuRelax();
    }
    for (;;) {
        m_sleeping.store(true);
        m_posted.wait(seen);
        m_sleeping.store(false);
        const std::uint32_t posted = m_posted.load(std::memory_order_acquire);
        if (posted != seen) return posted;
    }
}

}  // namespace Engine
