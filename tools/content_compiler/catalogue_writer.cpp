/*
 * Turns compiled content into the catalogue's JSON text and writes text to disk through a
 * temporary file. The small functions build the JSON from the inside out: sprites go into pictures
 * and frames, pictures into topics, and CatalogueJson puts the lists under their top-level keys.
 * ordered_json keeps keys in the order they are added, so the order of the statements is the order
 * in the output.
 */
#include "tools/content_compiler/catalogue_writer.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "tools/content_compiler/source_catalogue.h"

namespace ContentCompiler {
namespace {

using nlohmann::ordered_json;

ordered_json SpriteJson(const CompiledSprite& sprite) {
    return {{"sprite", sprite.sprite},
            {"file", sprite.file},
            {"width", sprite.width},
            {"height", sprite.height}};
}

// The picture's own sprite fields are merged in beside "name", while the full, shape and preview
// sprites are nested under their own keys.
ordered_json PictureJson(const CompiledPicture& picture, PictureMode mode) {
    ordered_json json = {{"name", picture.name}};
    json.update(SpriteJson(picture.sprite));
    json["full"] = SpriteJson(picture.full);
    // Without a shape the key is left out, not written as null.
    if (picture.hasShape) json["shape"] = SpriteJson(picture.shape);
    // Starting from array() makes a picture without children give [] instead of null.
    ordered_json children = ordered_json::array();
    for (const CompiledPiece& piece : picture.children) {
        ordered_json child = {{"name", piece.name}};
        child.update(SpriteJson(piece.sprite));
        child["x"] = piece.x;
        child["y"] = piece.y;
        children.push_back(std::move(child));
    }
    json["children"] = std::move(children);
    // A preview is written in Hs mode only, even if a picture of another mode has one. "requires"
    // is written for every Special picture, with no check for an empty value.
    if (mode == PictureMode::Hs && picture.hasPreview)
        json["preview"] = SpriteJson(picture.preview);
    if (mode == PictureMode::Special) json["requires"] = picture.prerequisites;
    return json;
}

ordered_json TopicsJson(const std::vector<CompiledTopic>& topics, PictureMode mode) {
    ordered_json list = ordered_json::array();
    for (const CompiledTopic& topic : topics) {
        ordered_json pictures = ordered_json::array();
        for (const CompiledPicture& picture : topic.pictures)
            pictures.push_back(PictureJson(picture, mode));
        list.push_back({{"title", topic.title},
                        {"picture", SpriteJson(topic.picture)},
                        {"pictures", pictures}});
    }
    return list;
}

ordered_json FramesJson(const std::vector<CompiledFrame>& frames) {
    ordered_json list = ordered_json::array();
    for (const CompiledFrame& frame : frames) {
        ordered_json json = {{"title", frame.title}};
        json.update(SpriteJson(frame.sprite));
        list.push_back(std::move(json));
    }
    return list;
}

ordered_json SpritesJson(const std::vector<CompiledSprite>& sprites) {
    ordered_json list = ordered_json::array();
    for (const CompiledSprite& sprite : sprites) list.push_back(SpriteJson(sprite));
    return list;
}

}  // namespace

// soundsJson has to be valid JSON, since parse throws on anything else and nothing here catches
// it.
std::string CatalogueJson(const CompiledContent& content, const std::string& soundsJson) {
    ordered_json json;
    json["format"] = 1;
    json["coordinates"] =
        "piece x, y: centre relative to the picture centre, reference pixels, y up";
    // The enum value is the index into content.modes, so the order of PictureMode and of that
    // container must agree.
    for (PictureMode mode : {PictureMode::Sbs, PictureMode::Hs, PictureMode::Special}) {
        json[ModeKey(mode)] = TopicsJson(content.modes[static_cast<int>(mode)], mode);
    }
    json["squareFrames"] = FramesJson(content.squareFrames);
    json["wideFrames"] = FramesJson(content.wideFrames);
    ordered_json missions = ordered_json::array();
    for (const CompiledMission& mission : content.missions) {
        missions.push_back(
            {{"numberPicture", mission.numberPicture}, {"pictureFrame", mission.pictureFrame}});
    }
    json["missions"] = std::move(missions);
    json["backgrounds"] = SpritesJson(content.backgrounds);
    // These are plain sprites; the topics with their pictures are under the mode keys above.
    json["topics"] = SpritesJson(content.topics);
    json["ui"] = SpritesJson(content.ui);
    // Parsing first embeds the sounds as JSON values; assigning the text itself would store one
    // quoted string.
    json["sounds"] = ordered_json::parse(soundsJson);
    return json.dump(1) + "\n";
}

// Returns false if the file cannot be opened, written or renamed, and path then keeps its old
// content. A folder that cannot be created throws instead.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary file is a neighbour of the target, a.json.tmp for a.json, so the rename stays
    // within one folder.
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Flushing brings out write errors, such as a full disk, before the rename can replace the
        // old file.
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    return !error;
}

}  // namespace ContentCompiler
