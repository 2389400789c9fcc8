// Row sharing for the software blits (see the header).
//
// Both threads sleep while they wait: the helper on m_posted until a job comes, the render
// thread on m_done until the helper's half is drawn. The device hands over a whole batch of
// blits at a time (usually one a frame), so waking costs little next to the drawing, and a
// loaded machine loses no time to spinning threads.

#include "engine/backend/software/row_splitter.h"

#include <system_error>

#include "engine/core/log.h"

namespace Engine {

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

void RowSplitter::Run(RowsFn fn, const void* context, int y0, int y1, std::int64_t pixels,
                      int split) {
    if (!HasHelper() || y1 - y0 < 2 || pixels < kMinPixelsToSplit) {
        fn(context, y0, y1);
        return;
    }
    const int middle = split > y0 && split < y1 ? split : y0 + (y1 - y0) / 2;
    m_fn = fn;
    m_context = context;
    m_y0 = middle;
    m_y1 = y1;
    const std::uint32_t job = m_posted.load(std::memory_order_relaxed) + 1;
    m_posted.store(job, std::memory_order_release);
    m_posted.notify_one();
    fn(context, y0, middle);
    for (std::uint32_t done = m_done.load(std::memory_order_acquire); done != job;
         done = m_done.load(std::memory_order_acquire)) {
        m_done.wait(done, std::memory_order_acquire);
    }
}

void RowSplitter::HelperLoop(std::uint32_t seen) {
    for (;;) {
        m_posted.wait(seen, std::memory_order_acquire);
        const std::uint32_t posted = m_posted.load(std::memory_order_acquire);
        if (posted == seen) continue;
        seen = posted;
        if (m_stop.load()) return;
        m_fn(m_context, m_y0, m_y1);
        m_done.store(seen, std::memory_order_release);
        m_done.notify_one();
    }
}

}  // namespace Engine
