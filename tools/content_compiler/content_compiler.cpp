/*
 * Runs the content build from the source catalogue to the finished runtime catalogue. Compile
 * reads and checks the source, RenderAll turns it into a list of independent tasks, and each task
 * leaves its result in a slot reserved for it. Once the tasks have run, the slots are gathered in
 * catalogue order, so the output does not depend on which thread finished first. A drawing that
 * failed leaves its slot empty and a message in the report. The steps share that one report, and
 * an error in it keeps the catalogue from being written.
 */
#include "tools/content_compiler/content_compiler.h"

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "tools/content_compiler/catalogue_writer.h"
#include "tools/content_compiler/contact_sheet.h"
#include "tools/content_compiler/content_checks.h"
#include "tools/content_compiler/parallel_tasks.h"
#include "tools/content_compiler/picture_compiler.h"
#include "tools/content_compiler/source_catalogue.h"
#include "tools/content_compiler/text_catalogues.h"

namespace ContentCompiler {
namespace {

using SpriteSlots = std::vector<std::optional<CompiledSprite>>;

// One task per art file; its result lands in the slot of the same index.
SpriteSlots& QueueArt(const CompileOptions& options, const std::vector<SourceArt>& list,
                      const std::string& subfolder, const char* catalogueFile,
                      std::vector<CompileTask>& tasks,
                      std::vector<std::unique_ptr<SpriteSlots>>& keep) {
    // Each slot list sits in its own heap block, because keep may reallocate while further lists
    // are queued and the tasks hold references to the slots. The list gets its full size at once,
    // so tasks write to separate elements without a lock and nothing moves under them.
    keep.push_back(std::make_unique<SpriteSlots>(list.size()));
    SpriteSlots& slots = *keep.back();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // options, list and slots are captured by reference and must live until RunTasks returns.
        // subfolder is copied, because callers pass a literal and the temporary string made from
        // it is gone once this function returns.
        tasks.push_back(
            [&options, &list, &slots, subfolder, catalogueFile, i](ContentReport& report) {
                slots[i] = CompileArt(options.contentRoot, options.outputRoot, subfolder, list[i],
                                      catalogueFile, report);
            });
    }
    return slots;
}

// Empty slots are dropped, so positions no longer match the source list: a, none, c becomes a, c.
std::vector<CompiledSprite> Collect(const SpriteSlots& slots) {
    std::vector<CompiledSprite> sprites;
    for (const auto& slot : slots) {
        if (slot) sprites.push_back(*slot);
    }
    return sprites;
}

// Titles are paired by slot index here, before the gaps close, since afterwards an index would
// point at the wrong title.
std::vector<CompiledFrame> CollectFrames(const SpriteSlots& slots,
                                         const std::vector<SourceArt>& list) {
    std::vector<CompiledFrame> frames;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]) frames.push_back({*slots[i], list[i].title});
    }
    return frames;
}

// Per mode, per topic, per picture.
using PictureSlots = std::array<std::vector<std::vector<std::optional<CompiledPicture>>>, 3>;

void QueuePictures(const CompileOptions& options, const SourceCatalogue& source,
                   PictureSlots& slots, std::vector<CompileTask>& tasks) {
    for (PictureMode mode : {PictureMode::Sbs, PictureMode::Hs, PictureMode::Special}) {
        const auto& topics = source.modes[static_cast<int>(mode)];
        auto& modeSlots = slots[static_cast<int>(mode)];
        // This list and each topic's list below get their final size before a task takes a
        // reference to one of their slots; resizing later could leave that reference dangling.
        modeSlots.resize(topics.size());
        for (std::size_t t = 0; t < topics.size(); ++t) {
            modeSlots[t].resize(topics[t].pictures.size());
            for (std::size_t p = 0; p < topics[t].pictures.size(); ++p) {
                const SourcePicture& picture = topics[t].pictures[p];
                if (picture.file.empty()) continue;  // reported while reading
                auto& slot = modeSlots[t][p];
                // The job is a local of this loop, so the task takes a copy, while the picture and
                // its slot are captured by reference and belong to objects that RenderAll's caller
                // and RenderAll itself keep alive.
                const PictureJob job{options.contentRoot, options.outputRoot, mode};
                tasks.push_back([job, &picture, &slot](ContentReport& report) {
                    slot = CompilePicture(job, picture, report);
                });
            }
        }
    }
}

// Needs content.topics to be filled already, because topic art is looked up there by sprite name.
// It moves the pictures out of the slots, so it can run only once on them. A topic stays in the
// result even when none of its pictures compiled, which keeps topic positions equal to those in
// the source.
void CollectTopics(const SourceCatalogue& source, PictureSlots& slots, CompiledContent& content) {
    std::map<std::string, CompiledSprite> topicArt;
    for (const CompiledSprite& sprite : content.topics) topicArt[sprite.sprite] = sprite;
    for (PictureMode mode : {PictureMode::Sbs, PictureMode::Hs, PictureMode::Special}) {
        const auto& topics = source.modes[static_cast<int>(mode)];
        for (std::size_t t = 0; t < topics.size(); ++t) {
            CompiledTopic topic;
            topic.title = topics[t].title;
            if (auto it = topicArt.find(topics[t].picture); it != topicArt.end())
                topic.picture = it->second;
            for (auto& slot : slots[static_cast<int>(mode)][t]) {
                if (slot) topic.pictures.push_back(std::move(*slot));
            }
            content.modes[static_cast<int>(mode)].push_back(std::move(topic));
        }
    }
}

// Renders every sprite, a task per file, and gathers them in catalogue order.
void RenderAll(const CompileOptions& options, const SourceCatalogue& source,
               CompiledContent& content, ContentReport& report) {
    // The tasks and the references returned by QueueArt point into keep and pictures, so both must
    // outlive RunTasks and the gathering after it.
    std::vector<CompileTask> tasks;
    std::vector<std::unique_ptr<SpriteSlots>> keep;
    const SpriteSlots& backgrounds =
        QueueArt(options, source.backgrounds, "backgrounds", kArtFile, tasks, keep);
    const SpriteSlots& topics = QueueArt(options, source.topics, "topics", kArtFile, tasks, keep);
    const SpriteSlots& ui = QueueArt(options, source.ui, "ui", kArtFile, tasks, keep);
    // Square and wide frames share one output folder, so their file stems must differ across both
    // lists and not just within each.
    const SpriteSlots& square =
        QueueArt(options, source.squareFrames, "frames", kFramesFile, tasks, keep);
    const SpriteSlots& wide =
        QueueArt(options, source.wideFrames, "frames", kFramesFile, tasks, keep);
    PictureSlots pictures;
    QueuePictures(options, source, pictures, tasks);
    // The slots are empty until this returns, so nothing may be collected earlier.
    RunTasks(tasks, report);

    content.backgrounds = Collect(backgrounds);
    content.topics = Collect(topics);
    content.ui = Collect(ui);
    content.squareFrames = CollectFrames(square, source.squareFrames);
    content.wideFrames = CollectFrames(wide, source.wideFrames);
    for (const SourceMission& mission : source.missions) {
        content.missions.push_back({mission.numberPicture, mission.pictureFrame});
    }
    CollectTopics(source, pictures, content);
}

// Piece sprites are named "<picture>_<piece>"; they must not clash with any other sprite.
void CheckPieceNames(const CompiledContent& content, const SourceCatalogue& source,
                     ContentReport& report) {
    // All the picture names go in before the first piece, so a piece is also compared with
    // pictures that come later. Joining names with "_" can make two pieces meet: picture "cat"
    // with piece "a_b" and picture "cat_a" with piece "b" both give "cat_a_b".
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

// Keys the manifest must contain. Further keys are accepted, but their lists have to pass the same
// clip checks.
constexpr const char* kSoundPurposes[] = {"mainSound",    "ingameSound",       "hooraySound",
                                          "hooray2Sound", "congratulateSound", "cheerSound",
                                          "snapSound",    "touchSound",        "touchSound2"};

std::string ReadSounds(const CompileOptions& options, ContentReport& report) {
    // Having no manifest is a valid choice and gives an empty object without an error.
    if (options.soundsManifest.empty()) return "{}";
    const std::string file = options.soundsManifest.string();
    std::ifstream in(options.soundsManifest, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, broken or empty text comes back as a discarded value, so it
    // ends up in the same message as an unreadable file.
    nlohmann::json sounds = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || sounds.is_discarded() || !sounds.is_object()) {
        report.Fail(file, "missing or not a JSON object");
        return "{}";
    }
    // The sound component draws from each of these lists, so none may be empty.
    for (const char* purpose : kSoundPurposes) {
        // Only absence is tested here. A key that is present with an empty list is caught by the
        // next loop, so neither case is reported twice.
        if (!sounds.contains(purpose))
            report.Fail(file, std::string(purpose) + ": needs a list of at least one clip");
    }
    for (const auto& [purpose, clips] : sounds.items()) {
        if (!clips.is_array() || clips.empty()) {
            report.Fail(file, purpose + ": needs a list of at least one clip");
            continue;
        }
        for (const auto& clip : clips) {
            // value() would throw on a clip that is not an object or a file that is not a text.
            const auto named = clip.is_object() ? clip.find("file") : clip.end();
            const std::string path = clip.is_object() && named != clip.end() && named->is_string()
                                         ? named->get<std::string>()
                                         : std::string();
            // Clip paths are relative to the output folder, so the sound files must be there
            // before the content build runs.
            if (path.empty() || !std::filesystem::is_regular_file(options.outputRoot / path)) {
                report.Fail(file, purpose + ": clip \"" + path + "\" does not exist");
            }
        }
    }
    return sounds.dump();
}

}  // namespace

// The order matters: the old catalogue goes first and the new one comes last, so a run that stops
// on an error writes no catalogue. Callers judge success by the report, since the content may be
// partly filled after a failure.
CompileResult Compile(const CompileOptions& options) {
    CompileResult result;
    ContentReport& report = result.report;
    CompiledContent& content = result.content;
    const std::filesystem::path cataloguePath = options.outputRoot / kCatalogueFile;
    // The overload taking an error code does not throw when the removal fails, and having no old
    // catalogue is not an error at all.
    std::error_code ignored;
    std::filesystem::remove(cataloguePath, ignored);

    const SourceCatalogue source = ReadSourceCatalogue(options.contentRoot, report);
    // Errors found here do not end the run, so that problems in the drawings join the same report.
    // That is why CompilePicture and CompileArt test the paths again before they open a file.
    CheckCatalogue(source, report);
    RenderAll(options, source, content, report);
    CheckPieceNames(content, source, report);
    const std::string sounds = ReadSounds(options, report);
    CompileTexts(options.contentRoot, source, options.outputRoot, report);
    if (report.HasErrors()) return result;

    // The sheet is drawn from the PNGs on disk, so it has to follow rendering. If it cannot be
    // written, the catalogue is not written either.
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
