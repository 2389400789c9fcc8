#pragma once
// Test helper: writes a small MP4 (the mpeg4 video encoder in an MP4 container) of solid-colour
// frames.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace Engine::Testing {

/// Writes one frame per colour at `fps`; false (with *error) when FFmpeg cannot encode.
bool WriteSolidColourVideo(const std::filesystem::path& path, int width, int height, int fps,
                           const std::vector<Color>& frameColours, std::string* error = nullptr);

}  // namespace Engine::Testing
