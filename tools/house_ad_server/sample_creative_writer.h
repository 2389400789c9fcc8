#pragma once
// Draws the sample creatives of the local ad server: a PNG icon, a PNG banner and a short MP4
// video per creative set, each set in its own colour so the game shows which creative it got.
// Runs at build time only (the generator program); the server serves the written files.
// Thread safety: any thread; calls share no state.

#include <filesystem>
#include <string>

namespace Tools {

/// Size and length of the sample media.
struct SampleMediaOptions {
    int iconSize = 192;      // square icon, pixels
    int bannerWidth = 640;   // banner picture, pixels
    int bannerHeight = 320;  //
    int videoWidth = 320;    // video frame, pixels (even)
    int videoHeight = 240;   //
    int videoFrames = 30;    // frames at videoFps
    int videoFps = 15;       //
};

/// Writes "icon_<set>.png", "banner_<set>.png" and "video_<set>.mp4" into folder; sets count
/// from 1. Returns an empty string on success, else what failed.
std::string WriteSampleCreativeSet(const std::filesystem::path& folder, int set,
                                   const SampleMediaOptions& options = {});

/// File name of one sample medium: kind is "icon", "banner" or "video".
std::string SampleMediaFileName(const std::string& kind, int set);

}  // namespace Tools
