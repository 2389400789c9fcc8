#pragma once
// The authored catalogue (content/catalogue/*.json) read into plain records.
// Thread safety: build-time tool, single thread.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/content_compiler/content_report.h"

namespace ContentCompiler {

enum class PictureMode { Sbs = 0, Hs = 1, Special = 2 };

/// The catalogue key of a mode: "sbs", "hs" or "special".
const char* ModeKey(PictureMode mode);

struct SourcePicture {
    std::string sprite;                      // sprite name, the name stored in progress
    std::string name;                        // template object name
    std::string file;                        // SVG, relative to the content folder
    std::string preview;                     // Hidden Shape preview SVG (empty elsewhere)
    std::vector<std::string> prerequisites;  // Special Mode: Shape by Shape sprites that unlock it
    bool hasPrerequisites = false;           // whether "requires" was given at all
};

struct SourceTopic {
    std::string title;
    std::string picture;  // sprite name of the topic button's picture
    std::vector<SourcePicture> pictures;
};

struct SourceArt {
    std::string sprite;
    std::string file;
    std::string title;  // frames only
};

struct SourceMission {
    int numberPicture = 0;
    std::string pictureFrame;
};

struct SourceCatalogue {
    std::array<std::vector<SourceTopic>, 3> modes;  // indexed by PictureMode
    std::vector<SourceArt> squareFrames;
    std::vector<SourceArt> wideFrames;
    std::vector<SourceMission> missions;
    std::vector<SourceArt> backgrounds;
    std::vector<SourceArt> topics;
    std::vector<SourceArt> ui;
};

/// File names of the three catalogue parts, relative to the content folder.
inline constexpr const char* kTopicsFile = "catalogue/topics.json";
inline constexpr const char* kFramesFile = "catalogue/frames.json";
inline constexpr const char* kArtFile = "catalogue/art.json";

/// Reads the three catalogue files under contentRoot; problems go to the report.
SourceCatalogue ReadSourceCatalogue(const std::filesystem::path& contentRoot,
                                    ContentReport& report);

}  // namespace ContentCompiler
