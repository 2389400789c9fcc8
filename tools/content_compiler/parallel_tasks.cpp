/*
 * Threads draw task indexes from one atomic counter, so each task runs once and writes to its own
 * report slot; the slots are read only after the join.
 */
#include "tools/content_compiler/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace ContentCompiler {

void RunTasks(const std::vector<CompileTask>& tasks, ContentReport& report, unsigned threads) {
    std::vector<ContentReport> reports(tasks.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < tasks.size(); i = next++) tasks[i](reports[i]);
    };
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread counts as one: 8 threads for 3 tasks become 3, two of them started here.
    threads =
        std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(1, tasks.size())));
    std::vector<std::jthread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    pool.clear();  // joins
    for (const ContentReport& part : reports) {
        for (const ContentError& error : part.Errors()) report.Fail(error.file, error.rule);
    }
}

}  // namespace ContentCompiler
