#include "engine/media/png_chunks.h"

#include <cstddef>

namespace Engine {
namespace {

constexpr std::size_t kSignatureBytes = 8;
// A chunk's length and type before its data, its check value after.
constexpr std::size_t kHeadBytes = 8, kCrcBytes = 4;

std::uint32_t BigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

bool IsEnd(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at + 4] == 'I' && bytes[at + 5] == 'E' && bytes[at + 6] == 'N' &&
           bytes[at + 7] == 'D';
}

}  // namespace

bool PngChunksFit(std::span<const std::uint8_t> bytes) {
    // A head cut short is left to the decoder, which reads it as the end of the data.
    for (std::size_t at = kSignatureBytes; at + kHeadBytes <= bytes.size();) {
        const std::size_t length = BigEndianAt(bytes, at);
        if (length > bytes.size() - at - kHeadBytes) return false;
        if (IsEnd(bytes, at)) return true;
        at += kHeadBytes + length + kCrcBytes;
    }
    return true;
}

}  // namespace Engine
