/*
 * Loads three JSON files from the content folder into one SourceCatalogue and reports structural
 * errors along the way. ReadJsonFile yields a parsed object or nothing, ForEachObject walks one of
 * its lists, and a FieldReader for each object picks out the fields and reports a bad one with its
 * place. Reading carries on past errors: an object with bad fields is still stored, with those
 * fields empty or 0, so the catalogue has to be judged together with the report. A file that can't
 * be read doesn't stop the others.
 */
#include "tools/content_compiler/source_catalogue.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace ContentCompiler {
namespace {

using nlohmann::json;

// Reads fields of one JSON object, reporting each wrong one against the file and its path.
class FieldReader {
public:
    FieldReader(const json& object, std::string file, std::string where, ContentReport& report)
        : m_object(object), m_file(std::move(file)), m_where(std::move(where)), m_report(report) {}

    // An absent optional field gives an empty text in silence, but a present one of the wrong
    // type, null included, is reported even then.
    std::string Text(const char* key, bool required = true) {
        auto it = m_object.find(key);
        if (it == m_object.end()) {
            if (required) Fail(std::string("'") + key + "' is missing");
            return {};
        }
        if (!it->is_string()) {
            Fail(std::string("'") + key + "' must be a text");
            return {};
        }
        return it->get<std::string>();
    }

    // Absent and mistyped fields share one message. A value such as 3.0 is refused too, because a
    // number written with a decimal point is parsed as floating point. The 0 returned on failure
    // is only a filler.
    int Integer(const char* key) {
        auto it = m_object.find(key);
        if (it == m_object.end() || !it->is_number_integer()) {
            Fail(std::string("'") + key + "' must be a whole number");
            return 0;
        }
        return it->get<int>();
    }

    // The pointer leads into the parsed document and is valid only while that document lives. Null
    // means absent or not a list; an empty list still gives a pointer.
    const json* Array(const char* key, bool required = true) {
        auto it = m_object.find(key);
        if (it == m_object.end()) {
            if (required) Fail(std::string("'") + key + "' is missing");
            return nullptr;
        }
        if (!it->is_array()) {
            Fail(std::string("'") + key + "' must be a list");
            return nullptr;
        }
        return &*it;
    }

    void Fail(const std::string& rule) { m_report.Fail(m_file, m_where + ": " + rule); }

private:
    // Held by reference, so the JSON object and the report have to outlive the reader.
    const json& m_object;
    std::string m_file;
    std::string m_where;
    ContentReport& m_report;
};

std::optional<json> ReadJsonFile(const std::filesystem::path& root, const char* file,
                                 ContentReport& report) {
    std::ifstream in(root / file, std::ios::binary);
    if (!in) {
        report.Fail(file, "file is missing");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false turns parse exceptions off: broken text comes back as a discarded value, which has
    // to be tested before any other use.
    json parsed = json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        report.Fail(file, "not valid JSON");
        return std::nullopt;
    }
    // The readers look up their lists by key at the top level, so a file holding a bare list or
    // number is stopped here.
    if (!parsed.is_object()) {
        report.Fail(file, "must hold a JSON object");
        return std::nullopt;
    }
    return parsed;
}

// Calls visit(element, "key[i]") for each object in parsed[key]; reports non-objects.
template <typename Visit>
void ForEachObject(const json& parsed, const char* key, const char* file, ContentReport& report,
                   bool required, Visit visit) {
    FieldReader top(parsed, file, "top level", report);
    const json* list = top.Array(key, required);
    // Covers a missing list as well as one of the wrong type; Array has already reported whatever
    // needed it.
    if (list == nullptr) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The index is the position in the source list, skipped entries included: the third entry
        // of sbs is sbs[2].
        std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        if (!(*list)[i].is_object()) {
            report.Fail(file, where + ": must be an object");
            continue;
        }
        visit((*list)[i], where);
    }
}

// The mode decides which extra fields are read: preview only for Hs, requires only for Special.
// Elsewhere they are passed over without a report.
SourcePicture ReadPicture(const json& object, const std::string& where, PictureMode mode,
                          ContentReport& report) {
    FieldReader fields(object, kTopicsFile, where, report);
    SourcePicture picture;
    picture.sprite = fields.Text("sprite");
    picture.name = fields.Text("name");
    picture.file = fields.Text("file");
    if (mode == PictureMode::Hs) picture.preview = fields.Text("preview", false);
    if (mode != PictureMode::Special) return picture;
    const json* prerequisites = fields.Array("requires", false);
    if (prerequisites == nullptr) return picture;
    // Tells an empty requires list from an absent one, since prerequisites is empty in both cases.
    picture.hasPrerequisites = true;
    for (const json& entry : *prerequisites) {
        if (!entry.is_string()) {
            fields.Fail("'requires' must list sprite names");
            continue;
        }
        picture.prerequisites.push_back(entry.get<std::string>());
    }
    return picture;
}

void ReadTopics(const json& parsed, SourceCatalogue& catalogue, ContentReport& report) {
    for (PictureMode mode : {PictureMode::Sbs, PictureMode::Hs, PictureMode::Special}) {
        // The enumerator's value is the slot in modes, so the two have to be kept in step.
        auto& topics = catalogue.modes[static_cast<int>(mode)];
        ForEachObject(
            parsed, ModeKey(mode), kTopicsFile, report, true,
            [&](const json& object, const std::string& where) {
                FieldReader fields(object, kTopicsFile, where, report);
                SourceTopic topic;
                topic.title = fields.Text("title");
                topic.picture = fields.Text("picture");
                if (const json* pictures = fields.Array("pictures")) {
                    for (std::size_t i = 0; i < pictures->size(); ++i) {
                        std::string at = where + ".pictures[" + std::to_string(i) + "]";
                        if (!(*pictures)[i].is_object()) {
                            report.Fail(kTopicsFile, at + ": must be an object");
                            continue;
                        }
                        // Skipped entries leave no gap: if pictures[0] is not an object,
                        // pictures[1] is stored at index 0.
                        topic.pictures.push_back(ReadPicture((*pictures)[i], at, mode, report));
                    }
                }
                topics.push_back(std::move(topic));
            });
    }
}

// The title stays optional even when withTitle is set. The required flag concerns the list as a
// whole; sprite and file are required in each entry regardless.
void ReadArtList(const json& parsed, const char* key, const char* file, bool withTitle,
                 bool required, std::vector<SourceArt>& out, ContentReport& report) {
    ForEachObject(parsed, key, file, report, required,
                  [&](const json& object, const std::string& where) {
                      FieldReader fields(object, file, where, report);
                      SourceArt art;
                      art.sprite = fields.Text("sprite");
                      art.file = fields.Text("file");
                      if (withTitle) art.title = fields.Text("title", false);
                      out.push_back(std::move(art));
                  });
}

void ReadFrames(const json& parsed, SourceCatalogue& catalogue, ContentReport& report) {
    ReadArtList(parsed, "squareFrames", kFramesFile, true, true, catalogue.squareFrames, report);
    ReadArtList(parsed, "wideFrames", kFramesFile, true, true, catalogue.wideFrames, report);
    ForEachObject(parsed, "missions", kFramesFile, report, true,
                  [&](const json& object, const std::string& where) {
                      FieldReader fields(object, kFramesFile, where, report);
                      SourceMission mission;
                      mission.numberPicture = fields.Integer("numberPicture");
                      mission.pictureFrame = fields.Text("pictureFrame");
                      catalogue.missions.push_back(std::move(mission));
                  });
}

}  // namespace

const char* ModeKey(PictureMode mode) {
    switch (mode) {
        case PictureMode::Sbs:
            return "sbs";
        case PictureMode::Hs:
            return "hs";
        case PictureMode::Special:
            return "special";
    }
    return "sbs";
}

SourceCatalogue ReadSourceCatalogue(const std::filesystem::path& contentRoot,
                                    ContentReport& report) {
    SourceCatalogue catalogue;
    if (auto topics = ReadJsonFile(contentRoot, kTopicsFile, report))
        ReadTopics(*topics, catalogue, report);
    if (auto frames = ReadJsonFile(contentRoot, kFramesFile, report))
        ReadFrames(*frames, catalogue, report);
    if (auto art = ReadJsonFile(contentRoot, kArtFile, report)) {
        ReadArtList(*art, "backgrounds", kArtFile, false, true, catalogue.backgrounds, report);
        ReadArtList(*art, "topics", kArtFile, false, false, catalogue.topics, report);
        ReadArtList(*art, "ui", kArtFile, false, false, catalogue.ui, report);
    }
    return catalogue;
}

}  // namespace ContentCompiler
