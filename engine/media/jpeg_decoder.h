#pragma once
// JPEG pictures decoded by the system's libjpeg (desktop builds): a decoder that checks every
// value it reads from the stream, so damaged or hostile bytes end in an error or in grey
// blocks, never in undefined arithmetic.
// Thread safety: pure functions; any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "engine/media/image.h"

namespace Engine {

/// The picture's width and height from its header, as DecodeJpeg will find them; empty with
/// *error set when the header does not read.
std::optional<std::pair<int, int>> ReadJpegSize(std::span<const std::uint8_t> bytes,
                                                std::string* error);
/// Decodes JPEG bytes into RGBA8 (grey, colour and CMYK pictures); empty with *error set when
/// they do not decode or declare more than maxPixels.
std::optional<Image> DecodeJpeg(std::span<const std::uint8_t> bytes, long long maxPixels,
                                std::string* error);

}  // namespace Engine
