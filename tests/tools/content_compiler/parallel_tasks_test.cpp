// Compile tasks on several threads: every task runs once, and the merged report keeps task order.

#include "tools/content_compiler/parallel_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace ContentCompiler {
namespace {

TEST(ParallelTasksTest, EveryTaskRunsOnceAndReportsMergeInTaskOrder) {
    constexpr int kTasks = 40;
    std::vector<std::atomic<int>> runs(kTasks);
    std::vector<CompileTask> tasks;
    for (int i = 0; i < kTasks; ++i) {
        tasks.push_back([i, &runs](ContentReport& report) {
            // Early tasks finish last, so completion order differs from task order.
            std::this_thread::sleep_for(std::chrono::microseconds((kTasks - i) * 100));
            ++runs[i];
            if (i % 3 == 0) report.Fail("file" + std::to_string(i), "rule");
        });
    }
    ContentReport report;
    RunTasks(tasks, report, 4);
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
    ASSERT_EQ(report.Errors().size(), 14u);
    for (std::size_t k = 0; k < report.Errors().size(); ++k) {
        EXPECT_EQ(report.Errors()[k].file, "file" + std::to_string(k * 3));
    }
}

}  // namespace
}  // namespace ContentCompiler
