#pragma once
// Runs independent compile tasks on a few threads. Each task reports into its own report; the
// reports are merged in task order, so the messages read the same however the threads ran.
// Thread safety: call from one thread; tasks must touch only their own outputs.

#include <functional>
#include <vector>

#include "tools/content_compiler/content_report.h"

namespace ContentCompiler {

using CompileTask = std::function<void(ContentReport&)>;

/// Runs every task (at most `threads` at a time, 0 = one per core) and merges their reports.
void RunTasks(const std::vector<CompileTask>& tasks, ContentReport& report, unsigned threads = 0);

}  // namespace ContentCompiler
