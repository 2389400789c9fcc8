#pragma once
// Checks that a creative's media decode: a PNG picture, a video with a decodable video stream.
// Thread safety: any thread; calls share no state.

#include <string>

namespace Tools {

/// "" when the bytes are a PNG picture that decodes, else why not.
std::string CheckPng(const std::string& path);
/// "" when the file holds a video stream whose first frame decodes, else why not.
std::string CheckVideo(const std::string& path);

}  // namespace Tools
