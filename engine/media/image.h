#pragma once
// Decoded picture in memory, and the codec that reads PNG/JPEG and writes PNG.
// Thread safety: the codec functions are pure and may run on any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace Engine {

/// Straight RGBA8 pixels, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    /// Whether the size is positive and the byte count matches it.
    bool IsValid() const;
    /// The colour at a pixel (y down from the top row); transparent outside.
    Color GetPixel(int x, int y) const;
};

class ImageCodec {
public:
    /// Most pixels a decoded picture may have (64 MiB of RGBA8, far above any sprite or
    /// creative): a header can declare any size, and a few damaged or hostile bytes must not
    /// cost gigabytes.
    static constexpr long long kMaxPixels = 4096LL * 4096;

    /// Decodes PNG or JPEG bytes into RGBA8; empty with *error set when the bytes are not a PNG or
    /// JPEG image, hold no pixels or declare more than kMaxPixels.
    static std::optional<Image> Decode(std::span<const std::uint8_t> bytes,
                                       std::string* error = nullptr);
    /// Reads and decodes an image file; empty with *error set on a missing or bad file.
    static std::optional<Image> LoadFile(const std::filesystem::path& path,
                                         std::string* error = nullptr);
    /// The width and height of a PNG or JPEG file, read from its header without decoding it;
    /// empty with *error set on a missing file or one that is not a PNG or JPEG image.
    static std::optional<std::pair<int, int>> ReadSize(const std::filesystem::path& path,
                                                       std::string* error = nullptr);
    /// Encodes an image as PNG bytes; empty when the image is not valid.
    static std::vector<std::uint8_t> EncodePng(const Image& image);
    /// Writes an image as a PNG file (through a temporary file, then renamed); false on failure.
    static bool SavePng(const Image& image, const std::filesystem::path& path,
                        std::string* error = nullptr);
};

}  // namespace Engine
