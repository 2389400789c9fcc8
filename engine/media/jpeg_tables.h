#pragma once
// A check of JPEG bytes before they reach the decoder library. The library (stb_image 2.27, as
// Debian ships it) builds each Huffman table into arrays of 256 codes without bounding the count
// the file declares (up to 16 x 255), so a damaged or hostile JPEG writes past them; and it
// decodes a scan with whatever table memory an id names, defined or not, reading out of bounds.
// Thread safety: a pure function; any thread.

#include <cstdint>
#include <span>

namespace Engine {

/// Whether every Huffman table the decoder would read from these JPEG bytes declares at most
/// 256 codes, and every scan decodes with tables defined before it. Segments are found as the
/// decoder finds them: one by one up to the first scan, then at every 0xFF 0xC4 (tables) and
/// 0xFF 0xDA (scans) after it.
bool JpegHuffmanTablesFit(std::span<const std::uint8_t> bytes);

}  // namespace Engine
