#include "tools/content_compiler/content_compiler.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tools/content_compiler/catalogue_writer.h"
#include "tools/content_compiler/contact_sheet.h"
#include "tools/content_compiler/content_checks.h"
#include "tools/content_compiler/picture_compiler.h"
#include "tools/content_compiler/source_catalogue.h"

namespace ContentCompiler {
namespace {

void CompileTopics(const CompileOptions& options, const SourceCatalogue& source,
                   CompiledContent& content, ContentReport& report) {
    std::map<std::string, CompiledSprite> topicArt;
    for (const CompiledSprite& sprite : content.topics) topicArt[sprite.sprite] = sprite;
    for (PictureMode mode : {PictureMode::Sbs, PictureMode::Hs, PictureMode::Special}) {
        const PictureJob job{options.contentRoot, options.outputRoot, mode};
        for (const SourceTopic& sourceTopic : source.modes[static_cast<int>(mode)]) {
            CompiledTopic topic;
            topic.title = sourceTopic.title;
            if (auto it = topicArt.find(sourceTopic.picture); it != topicArt.end())
                topic.picture = it->second;
            for (const SourcePicture& picture : sourceTopic.pictures) {
                if (picture.file.empty()) continue;  // reported while reading
                if (auto compiled = CompilePicture(job, picture, report))
                    topic.pictures.push_back(std::move(*compiled));
            }
            content.modes[static_cast<int>(mode)].push_back(std::move(topic));
        }
    }
}

std::vector<CompiledSprite> CompileArtList(const CompileOptions& options,
                                           const std::vector<SourceArt>& list,
                                           const std::string& subfolder, const char* catalogueFile,
                                           ContentReport& report) {
    std::vector<CompiledSprite> sprites;
    for (const SourceArt& art : list) {
        if (auto sprite = CompileArt(options.contentRoot, options.outputRoot, subfolder, art,
                                     catalogueFile, report)) {
            sprites.push_back(std::move(*sprite));
        }
    }
    return sprites;
}

std::vector<CompiledFrame> CompileFrames(const CompileOptions& options,
                                         const std::vector<SourceArt>& list,
                                         const std::string& subfolder, ContentReport& report) {
    std::vector<CompiledFrame> frames;
    for (const SourceArt& art : list) {
        if (auto sprite = CompileArt(options.contentRoot, options.outputRoot, subfolder, art,
                                     kFramesFile, report)) {
            frames.push_back({std::move(*sprite), art.title});
        }
    }
    return frames;
}

// Piece sprites are named "<picture>_<piece>"; they must not clash with any other sprite.
void CheckPieceNames(const CompiledContent& content, const SourceCatalogue& source,
                     ContentReport& report) {
    std::set<std::string> names;
    for (const auto* list : {&source.squareFrames, &source.wideFrames, &source.backgrounds,
                             &source.topics, &source.ui}) {
        for (const SourceArt& art : *list) names.insert(art.sprite);
    }
    for (const auto& topics : content.modes) {
        for (const CompiledTopic& topic : topics) {
            for (const CompiledPicture& picture : topic.pictures)
                names.insert(picture.sprite.sprite);
        }
    }
    for (const auto& topics : content.modes) {
        for (const CompiledTopic& topic : topics) {
            for (const CompiledPicture& picture : topic.pictures) {
                for (const CompiledPiece& piece : picture.children) {
                    if (names.insert(piece.sprite.sprite).second) continue;
                    report.Fail(kTopicsFile, "piece sprite name \"" + piece.sprite.sprite +
                                                 "\" is used twice; sprite names must be unique");
                }
            }
        }
    }
}

std::string ReadSounds(const CompileOptions& options, ContentReport& report) {
    if (options.soundsManifest.empty()) return "{}";
    const std::string file = options.soundsManifest.string();
    std::ifstream in(options.soundsManifest, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json sounds = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || sounds.is_discarded() || !sounds.is_object()) {
        report.Fail(file, "missing or not a JSON object");
        return "{}";
    }
    for (const auto& [purpose, clips] : sounds.items()) {
        if (!clips.is_array() || clips.empty()) {
            report.Fail(file, purpose + ": needs a list of at least one clip");
            continue;
        }
        for (const auto& clip : clips) {
            const std::string path = clip.value("file", std::string());
            if (path.empty() || !std::filesystem::is_regular_file(options.outputRoot / path)) {
                report.Fail(file, purpose + ": clip \"" + path + "\" does not exist");
            }
        }
    }
    return sounds.dump();
}

}  // namespace

CompileResult Compile(const CompileOptions& options) {
    CompileResult result;
    ContentReport& report = result.report;
    CompiledContent& content = result.content;
    const std::filesystem::path cataloguePath = options.outputRoot / kCatalogueFile;
    std::error_code ignored;
    std::filesystem::remove(cataloguePath, ignored);

    const SourceCatalogue source = ReadSourceCatalogue(options.contentRoot, report);
    CheckCatalogue(source, report);
    content.backgrounds =
        CompileArtList(options, source.backgrounds, "backgrounds", kArtFile, report);
    content.topics = CompileArtList(options, source.topics, "topics", kArtFile, report);
    content.ui = CompileArtList(options, source.ui, "ui", kArtFile, report);
    content.squareFrames = CompileFrames(options, source.squareFrames, "frames", report);
    content.wideFrames = CompileFrames(options, source.wideFrames, "frames", report);
    for (const SourceMission& mission : source.missions) {
        content.missions.push_back({mission.numberPicture, mission.pictureFrame});
    }
    CompileTopics(options, source, content, report);
    CheckPieceNames(content, source, report);
    const std::string sounds = ReadSounds(options, report);
    if (report.HasErrors()) return result;

    if (options.contactSheet &&
        !WriteContactSheet(content, options.outputRoot, options.outputRoot / kContactSheetFile)) {
        report.Fail(kContactSheetFile, "could not be written");
        return result;
    }
    if (!WriteFileAtomically(cataloguePath, CatalogueJson(content, sounds))) {
        report.Fail(kCatalogueFile, "could not be written to " + cataloguePath.string());
    }
    return result;
}

}  // namespace ContentCompiler
