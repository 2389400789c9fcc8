#include "engine/media/jpeg_tables.h"

#include <cstddef>

namespace Engine {
namespace {

constexpr int kMaxCodes = 256;

// The decoder reads zeros past the end of its input.
int ByteAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return at < bytes.size() ? bytes[at] : 0;
}

int LengthAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return ByteAt(bytes, at) << 8 | ByteAt(bytes, at + 1);
}

// One DHT segment whose length field is at `at`, read table by table as the decoder reads it
// (a table is its class and id, 16 counts of codes by length, then the codes).
bool TablesFit(std::span<const std::uint8_t> bytes, std::size_t at) {
    int left = LengthAt(bytes, at) - 2;
    std::size_t table = at + 2;
    while (left > 0) {
        const int classAndId = ByteAt(bytes, table);
        if ((classAndId >> 4) > 1 || (classAndId & 15) > 3) return true;  // refused before it
        int codes = 0;
        for (std::size_t i = 1; i <= 16; ++i) codes += ByteAt(bytes, table + i);
        if (codes > kMaxCodes) return false;
        table += 17 + static_cast<std::size_t>(codes);
        left -= 17 + codes;
    }
    return true;
}

bool IsStandalone(int marker) {
    return marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace

bool JpegHuffmanTablesFit(std::span<const std::uint8_t> bytes) {
    constexpr int kTables = 0xC4, kScan = 0xDA, kEnd = 0xD9;
    std::size_t at = 2;  // after the start-of-image marker
    // Up to the first scan: markers and their segments; stray bytes between them are skipped.
    while (at + 1 < bytes.size()) {
        if (bytes[at] != 0xFF) {
            ++at;
            continue;
        }
        while (at < bytes.size() && bytes[at] == 0xFF) ++at;
        if (at >= bytes.size()) return true;
        const int marker = bytes[at++];
        if (IsStandalone(marker)) continue;
        if (marker == kEnd) return true;
        if (marker == kTables && !TablesFit(bytes, at)) return false;
        at += static_cast<std::size_t>(LengthAt(bytes, at) < 2 ? 2 : LengthAt(bytes, at));
        if (marker == kScan) break;
    }
    // From the first scan on: entropy-coded data stuffs every 0xFF, so each 0xFF 0xC4 is a table.
    for (; at + 1 < bytes.size(); ++at) {
        if (bytes[at] == 0xFF && bytes[at + 1] == kTables && !TablesFit(bytes, at + 2)) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine
