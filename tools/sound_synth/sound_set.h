#pragma once
// The game's clips: menu music, in-game tunes, cheers and clicks, each listed under the sound
// purpose (the SoundManager field) that plays it, and written with a sounds.json manifest.
// Thread safety: build-time tool, single thread.

#include <filesystem>
#include <string>
#include <vector>

namespace SoundSynth {

struct ClipInfo {
    std::string purpose;  // "mainSound", "ingameSound", "hooraySound", "hooray2Sound", ...
    std::string file;     // relative to the output folder, e.g. "sounds/menu_music.wav"
    double seconds = 0;
    bool loop = false;
};

/// Name of the manifest, relative to the output folder.
inline constexpr const char* kManifestFile = "sounds/sounds.json";

/// Synthesises every clip into outputRoot/sounds and writes the manifest; empty on a write failure.
std::vector<ClipInfo> WriteSoundSet(const std::filesystem::path& outputRoot);

}  // namespace SoundSynth
