/*
 * Holds the authored catalogue to the rules that can be tested without opening a drawing.
 * CheckCatalogue passes one read-only SourceCatalogue through a series of checks, and each adds
 * its findings to the shared ContentReport instead of stopping, so a single run can list problems
 * of several kinds. A check must therefore cope with data that another one has already found bad,
 * such as empty names or lists of unequal length. SpriteFileStem and IsContentPath also serve the
 * rendering code, which keeps the file names compared here the same as those the PNGs are written
 * under.
 */
#include "tools/content_compiler/content_checks.h"

#include <map>
#include <set>

namespace ContentCompiler {
namespace {

// Three empty lists have equal lengths and would pass the second test, hence the separate one for
// zero. Lengths of 4, 4 and 3 give one message that quotes all three numbers.
void CheckFrameLists(const SourceCatalogue& catalogue, ContentReport& report) {
    const std::size_t square = catalogue.squareFrames.size();
    const std::size_t wide = catalogue.wideFrames.size();
    const std::size_t missions = catalogue.missions.size();
    if (square == 0) report.Fail(kFramesFile, "squareFrames needs at least one frame");
    if (square != wide || square != missions) {
        report.Fail(kFramesFile,
                    "squareFrames, wideFrames and missions must have the same length (now " +
                        std::to_string(square) + ", " + std::to_string(wide) + ", " +
                        std::to_string(missions) + ")");
    }
}

void CheckMissions(const SourceCatalogue& catalogue, ContentReport& report) {
    // A mission may name only a square frame, so wide frame names are left out of this lookup set.
    std::set<std::string> squareSprites;
    for (const SourceArt& frame : catalogue.squareFrames) squareSprites.insert(frame.sprite);
    for (std::size_t i = 0; i < catalogue.missions.size(); ++i) {
        const SourceMission& mission = catalogue.missions[i];
        const std::string where = "missions[" + std::to_string(i) + "]";
        if (i == 0 && mission.numberPicture != 0) {
            report.Fail(kFramesFile,
                        where + ": frame 0 is the free one, its numberPicture must be 0");
        }
        // Equal numbers fail too, and each mission is compared only with the one before it. With
        // 0, 9, 4, 6 only missions[2] is reported, because 6 is again more than 4.
        if (i > 0 && mission.numberPicture <= catalogue.missions[i - 1].numberPicture) {
            report.Fail(kFramesFile,
                        where + ": numberPicture must rise from one mission to the next");
        }
        if (!squareSprites.contains(mission.pictureFrame)) {
            report.Fail(kFramesFile, where + ": pictureFrame \"" + mission.pictureFrame +
                                         "\" is not a square frame");
        }
    }
}

void CheckCounts(const SourceCatalogue& catalogue, ContentReport& report) {
    for (PictureMode mode : {PictureMode::Sbs, PictureMode::Hs, PictureMode::Special}) {
        const auto& topics = catalogue.modes[static_cast<int>(mode)];
        if (static_cast<int>(topics.size()) > kMaxTopicsPerMode) {
            report.Fail(kTopicsFile, std::string(ModeKey(mode)) + ": at most " +
                                         std::to_string(kMaxTopicsPerMode) +
                                         " topics per mode (has " + std::to_string(topics.size()) +
                                         ")");
        }
        for (std::size_t t = 0; t < topics.size(); ++t) {
            // The limit itself is allowed: 15 pictures pass and 16 are reported, with the topic's
            // index in the mode's list.
            if (static_cast<int>(topics[t].pictures.size()) <= kMaxPicturesPerTopic) continue;
            report.Fail(kTopicsFile, std::string(ModeKey(mode)) + "[" + std::to_string(t) +
                                         "]: at most " + std::to_string(kMaxPicturesPerTopic) +
                                         " pictures per topic (has " +
                                         std::to_string(topics[t].pictures.size()) + ")");
        }
    }
}

// Every sprite the compiler writes, with the catalogue file that names it.
std::vector<std::pair<std::string, const char*>> AllSpriteNames(const SourceCatalogue& catalogue) {
    // The suffixes must stay in step with the names CompilePicture gives its outputs, or a clash
    // would go unnoticed. Piece sprites are not listed, since their ids are known only once a
    // drawing has been read; CheckPieceNames handles them after rendering.
    std::vector<std::pair<std::string, const char*>> names;
    for (const auto& topics : catalogue.modes) {
        for (const SourceTopic& topic : topics) {
            for (const SourcePicture& picture : topic.pictures) {
                names.emplace_back(picture.sprite, kTopicsFile);
                names.emplace_back(picture.sprite + "_full", kTopicsFile);
                if (!picture.preview.empty())
                    names.emplace_back(picture.sprite + "_preview", kTopicsFile);
            }
        }
    }
    // Only Shape by Shape pictures get a shape sprite, so this suffix has a loop of its own.
    for (const SourceTopic& topic : catalogue.modes[static_cast<int>(PictureMode::Sbs)]) {
        for (const SourcePicture& picture : topic.pictures)
            names.emplace_back(picture.sprite + "_shape", kTopicsFile);
    }
    for (const auto* list : {&catalogue.squareFrames, &catalogue.wideFrames}) {
        for (const SourceArt& art : *list) names.emplace_back(art.sprite, kFramesFile);
    }
    for (const auto* list : {&catalogue.backgrounds, &catalogue.topics, &catalogue.ui}) {
        for (const SourceArt& art : *list) names.emplace_back(art.sprite, kArtFile);
    }
    return names;
}

// Tests uniqueness twice, first on the exact name and then on the file stem. "Red-Fox" and
// "red-fox" are different names, yet both are written as "red-fox". The stems are compared across
// all the lists, even where the sprites go to different output folders.
void CheckSpriteNames(const SourceCatalogue& catalogue, ContentReport& report) {
    std::set<std::string> seen;
    std::map<std::string, std::string> stems;
    for (const auto& [sprite, file] : AllSpriteNames(catalogue)) {
        if (sprite.empty()) continue;  // already reported as a missing field
        if (!seen.insert(sprite).second) {
            report.Fail(
                file, "sprite name \"" + sprite + "\" is used twice; sprite names must be unique");
            // A repeated name also has a repeated stem; going on would report the same clash a
            // second time.
            continue;
        }
        // emplace leaves an existing entry alone, so a third sprite with the same stem is again
        // reported against the first one.
        auto [it, fresh] = stems.emplace(SpriteFileStem(sprite), sprite);
        if (!fresh) {
            report.Fail(file, "sprite names \"" + it->second + "\" and \"" + sprite +
                                  "\" give the same file name");
        }
    }
}

// Both lookup sets are filled before the main loop, so a special picture may require a Shape by
// Shape picture from whichever topic holds it.
void CheckPictureFields(const SourceCatalogue& catalogue, ContentReport& report) {
    std::set<std::string> sbsSprites;
    for (const SourceTopic& topic : catalogue.modes[static_cast<int>(PictureMode::Sbs)]) {
        for (const SourcePicture& picture : topic.pictures) sbsSprites.insert(picture.sprite);
    }
    std::set<std::string> topicArt;
    for (const SourceArt& art : catalogue.topics) topicArt.insert(art.sprite);
    for (PictureMode mode : {PictureMode::Sbs, PictureMode::Hs, PictureMode::Special}) {
        for (const SourceTopic& topic : catalogue.modes[static_cast<int>(mode)]) {
            // A topic without a picture passes here; CollectTopics then leaves its sprite at the
            // default values.
            if (!topic.picture.empty() && !topicArt.contains(topic.picture)) {
                report.Fail(kTopicsFile, "topic \"" + topic.title + "\": picture \"" +
                                             topic.picture + "\" is not listed under topics in " +
                                             kArtFile);
            }
            for (const SourcePicture& picture : topic.pictures) {
                // For "pictures/fox.svg" the stem is "fox", and the sprite must match it exactly,
                // upper and lower case included.
                const std::string stem = std::filesystem::path(picture.file).stem().string();
                if (!picture.file.empty() && stem != picture.sprite) {
                    report.Fail(kTopicsFile,
                                "picture \"" + picture.sprite +
                                    "\": the sprite name must be the file's base name (" + stem +
                                    ")");
                }
                if (mode == PictureMode::Hs && picture.preview.empty()) {
                    report.Fail(kTopicsFile, "Hidden Shape picture \"" + picture.sprite +
                                                 "\" needs one preview");
                }
                // The remaining rules concern prerequisites, which only special pictures must
                // have.
                if (mode != PictureMode::Special) continue;
                if (!picture.hasPrerequisites || picture.prerequisites.empty()) {
                    report.Fail(kTopicsFile, "special picture \"" + picture.sprite +
                                                 "\" needs one prerequisite record ('requires') "
                                                 "listing Shape by Shape pictures");
                }
                // Unknown names are reported one by one, so a list with two wrong entries gives
                // two messages. An empty list skips this loop and is covered by the test above.
                for (const std::string& needed : picture.prerequisites) {
                    if (sbsSprites.contains(needed)) continue;
                    report.Fail(kTopicsFile, "special picture \"" + picture.sprite +
                                                 "\" requires \"" + needed +
                                                 "\", which is not a Shape by Shape picture");
                }
            }
        }
    }
}

// An empty path is let through because IsContentPath would refuse it, while a preview may rightly
// be absent and a missing art file gets its own message from CompileArt.
void CheckPath(const std::string& file, const char* catalogueFile, ContentReport& report) {
    if (file.empty() || IsContentPath(file)) return;
    report.Fail(catalogueFile,
                "file \"" + file + "\" must be a relative path inside the content folder");
}

void CheckFilePaths(const SourceCatalogue& catalogue, ContentReport& report) {
    for (const auto& topics : catalogue.modes) {
        for (const SourceTopic& topic : topics) {
            for (const SourcePicture& picture : topic.pictures) {
                CheckPath(picture.file, kTopicsFile, report);
                CheckPath(picture.preview, kTopicsFile, report);
            }
        }
    }
    for (const auto* list : {&catalogue.squareFrames, &catalogue.wideFrames}) {
        for (const SourceArt& art : *list) CheckPath(art.file, kFramesFile, report);
    }
    for (const auto* list : {&catalogue.backgrounds, &catalogue.topics, &catalogue.ui}) {
        for (const SourceArt& art : *list) CheckPath(art.file, kArtFile, report);
    }
}

}  // namespace

// Works byte by byte and keeps the length: "Red Fox!" becomes "red_fox_", and a letter that takes
// two bytes in UTF-8 becomes two underscores. The ranges are spelled out, so the result does not
// depend on the locale. Different names can give the same stem, which is why CheckSpriteNames
// compares stems as well.
std::string SpriteFileStem(const std::string& sprite) {
    std::string stem = sprite;
    for (char& c : stem) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (!keep) {
            c = '_';
        }
    }
    return stem;
}

// Judges the text of the path alone and never looks at the disk. The root name test matters on
// Windows, where "C:art.svg" has a drive but is not absolute. A ".." part is refused wherever it
// stands, so "a/../b.svg" fails although it ends up inside the folder, while a name such as
// "a..b.svg" passes.
bool IsContentPath(const std::string& file) {
    const std::filesystem::path path(file);
    if (path.empty() || path.is_absolute() || path.has_root_name()) return false;
    for (const auto& part : path) {
        if (part == "..") return false;
    }
    return true;
}

// None of these checks relies on the result of another; their order decides only the order of the
// messages.
void CheckCatalogue(const SourceCatalogue& catalogue, ContentReport& report) {
    CheckFilePaths(catalogue, report);
    CheckFrameLists(catalogue, report);
    CheckMissions(catalogue, report);
    CheckCounts(catalogue, report);
    CheckSpriteNames(catalogue, report);
    CheckPictureFields(catalogue, report);
}

}  // namespace ContentCompiler
