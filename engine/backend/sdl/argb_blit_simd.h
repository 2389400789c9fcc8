#pragma once
// Inside ArgbBlit: the row kernels built for wider vector units than the baseline, each in a
// file of its own compiled for that unit, and whether this CPU can run them.
// Thread safety: pure functions; any thread.

#include <cstdint>

namespace Engine::Simd {

/// Whether the CPU runs AVX2 code (asked once).
bool HasAvx2();

/// The first pixels of ArgbBlit's straight-alpha row blend, eight at a time; returns how many
/// it drew (a multiple of 8; the caller draws the rest). AVX2 only: call when HasAvx2().
int BlendRowAvx2(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod);

}  // namespace Engine::Simd
