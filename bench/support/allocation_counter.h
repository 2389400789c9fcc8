#pragma once
// Counts every allocation of the process through replaced global operator new/delete, so a
// benchmark can report how many allocations one frame or one step makes.
// Thread safety: the count is atomic; read it from any thread.

namespace Bench {

/// Allocations made by the process so far.
long long AllocationCount();

}  // namespace Bench
