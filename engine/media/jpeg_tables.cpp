#include "engine/media/jpeg_tables.h"

#include <cstddef>

namespace Engine {
namespace {

constexpr int kMaxCodes = 256;
constexpr int kTables = 0xC4, kScan = 0xDA, kEnd = 0xD9, kProgressiveFrame = 0xC2;

// The decoder reads zeros past the end of its input.
int ByteAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return at < bytes.size() ? bytes[at] : 0;
}

int LengthAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return ByteAt(bytes, at) << 8 | ByteAt(bytes, at + 1);
}

bool IsStandalone(int marker) {
    return marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The tables defined so far, by class (0 DC, 1 AC) and id, and whether the frame is progressive.
struct Tables {
    bool defined[2][4] = {};
    bool progressive = false;

    // One DHT segment whose length field is at `at`, read table by table as the decoder reads it
    // (a table is its class and id, 16 counts of codes by length, then the codes).
    bool Define(std::span<const std::uint8_t> bytes, std::size_t at) {
        int left = LengthAt(bytes, at) - 2;
        std::size_t table = at + 2;
        while (left > 0) {
            const int classAndId = ByteAt(bytes, table);
            if ((classAndId >> 4) > 1 || (classAndId & 15) > 3) return true;  // refused before
            int codes = 0;
            for (std::size_t i = 1; i <= 16; ++i) codes += ByteAt(bytes, table + i);
            if (codes > kMaxCodes) return false;
            defined[classAndId >> 4][classAndId & 15] = true;
            table += 17 + static_cast<std::size_t>(codes);
            left -= 17 + codes;
        }
        return true;
    }

    // A scan header whose length field is at `at`: every table it decodes with is defined. A
    // progressive DC scan uses only DC tables (its refinements none), an AC scan only AC tables.
    bool ScanUsesDefined(std::span<const std::uint8_t> bytes, std::size_t at) const {
        const int components = ByteAt(bytes, at + 2);
        const std::size_t after = at + 3 + 2 * static_cast<std::size_t>(components);
        const int spectralStart = ByteAt(bytes, after);
        const bool refinement = (ByteAt(bytes, after + 2) >> 4) != 0;
        const bool usesDc = !progressive || (spectralStart == 0 && !refinement);
        const bool usesAc = !progressive || spectralStart != 0;
        for (int c = 0; c < components; ++c) {
            const int ids = ByteAt(bytes, at + 4 + 2 * static_cast<std::size_t>(c));
            if ((ids >> 4) > 3 || (ids & 15) > 3) return true;  // refused by the decoder
            if (usesDc && !defined[0][ids >> 4]) return false;
            if (usesAc && !defined[1][ids & 15]) return false;
        }
        return true;
    }

    bool Segment(int marker, std::span<const std::uint8_t> bytes, std::size_t at) {
        if (marker == kProgressiveFrame) progressive = true;
        if (marker == kTables) return Define(bytes, at);
        if (marker == kScan) return ScanUsesDefined(bytes, at);
        return true;
    }
};

}  // namespace

bool JpegHuffmanTablesFit(std::span<const std::uint8_t> bytes) {
    Tables tables;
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
        if (!tables.Segment(marker, bytes, at)) return false;
        at += static_cast<std::size_t>(LengthAt(bytes, at) < 2 ? 2 : LengthAt(bytes, at));
        if (marker == kScan) break;
    }
    // From the first scan on, entropy-coded data stuffs every 0xFF, so each 0xFF 0xC4 is a table
    // segment and each 0xFF 0xDA a further scan.
    for (; at + 1 < bytes.size(); ++at) {
        if (bytes[at] != 0xFF) continue;
        const int marker = bytes[at + 1];
        if ((marker == kTables || marker == kScan) && !tables.Segment(marker, bytes, at + 2)) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine
