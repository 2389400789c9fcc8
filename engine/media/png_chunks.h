#pragma once
// A check of PNG bytes before they reach the decoder library. The library (stb_image 2.27)
// grows its buffer for the picture data to the length an IDAT chunk declares before reading
// it, so a few hundred damaged or hostile bytes declaring a chunk of 2 GiB cost 2 GiB.
// Thread safety: a pure function; any thread.

#include <cstdint>
#include <span>

namespace Engine {

/// Whether every chunk of these PNG bytes, up to the end chunk, fits in the bytes that follow
/// its header (a longer one can only be a damaged or cut-off file).
bool PngChunksFit(std::span<const std::uint8_t> bytes);

}  // namespace Engine
