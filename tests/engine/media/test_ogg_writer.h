#pragma once
// Test helper: encodes a sine tone as an OGG Vorbis file with libvorbisenc.

#include <cstdint>
#include <vector>

namespace Engine::Testing {

/// The bytes of a mono OGG Vorbis file of a 440 Hz tone lasting `seconds`; empty on failure.
std::vector<std::uint8_t> SineOgg(double seconds, int rate = 22050);

}  // namespace Engine::Testing
