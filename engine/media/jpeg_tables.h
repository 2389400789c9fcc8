#pragma once
// A check of JPEG bytes before they reach the decoder library: the library (stb_image 2.27, as
// Debian ships it) builds each Huffman table into arrays of 256 codes without bounding the count
// the file declares (up to 16 x 255), so a damaged or hostile JPEG writes past them.
// Thread safety: a pure function; any thread.

#include <cstdint>
#include <span>

namespace Engine {

/// Whether every Huffman table the decoder would read from these JPEG bytes declares at most
/// 256 codes. Tables are found as the decoder finds them: segment by segment up to the first
/// scan, then at every 0xFF 0xC4 after it (scans and the tables between them).
bool JpegHuffmanTablesFit(std::span<const std::uint8_t> bytes);

}  // namespace Engine
