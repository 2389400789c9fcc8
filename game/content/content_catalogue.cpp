/*
 * Turns the catalogue JSON into the lists and name lookups of a ContentCatalogue, then hands the
 * named assets to Resources. Parse checks the text, reserves room and runs a
 * ContentCatalogueReader, which writes straight into the catalogue's private members; LoadFile and
 * the registered loader both end in Parse. Each sprite entry goes through Sprite(), which also
 * enters it in the sprite index, so later steps can find it by name. The sections are read in a
 * fixed order because later ones look up what earlier ones stored. Publish is a separate step that
 * needs a filled catalogue.
 */
#include "game/content/content_catalogue.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/io/json_tree.h"

namespace {

using Json = Engine::JsonTree::Value;
const char* const kLogPrefix = "Content catalogue: ";

void LogError(const std::string& text) {
    Engine::Log::Error(kLogPrefix + text);
}

std::string_view TextOf(Json object, std::string_view key) {
    const auto value = object.Find(key);
    return value ? value->String() : std::string_view();
}

// Numbers that do not fit read as the default, like those of the wrong type.
int IntOf(Json object, std::string_view key) {
    const auto value = object.Find(key);
    // A number with a fraction is no integer and reads as 0 too; it is not rounded.
    if (!value || !value->IsInteger()) return 0;
    return value->Integer<int>().value.value_or(0);
}

float FloatOf(Json object, std::string_view key) {
    const auto value = object.Find(key);
    return value ? value->Float<float>().value.value_or(0.0f) : 0.0f;
}

bool FlagOf(Json object, std::string_view key) {
    const auto value = object.Find(key);
    return value && value->Boolean();
}

// The elements of an array member; none when it is absent or no array.
Engine::JsonTree::Children ListOf(Json object, std::string_view key) {
    const auto value = object.Find(key);
    return value && value->IsArray() ? value->Children() : Engine::JsonTree::Children();
}

// Where an entry sits, for its log line: joined only when a line is written.
struct Place {
    // Views only: the names they point to must live until the call that takes the Place returns.
    std::string_view what;
    std::string_view whose = {};
    std::string_view after = {};

    std::string Text() const { return std::string(what).append(whose).append(after); }
};

}  // namespace

// Builds a catalogue from its JSON; owns the name lookups while the lists are filled.
class ContentCatalogueReader {
public:
    ContentCatalogueReader(ContentCatalogue& catalogue, const std::filesystem::path& folder)
        : m_catalogue(catalogue), m_folder(folder.native()) {}

    void Read(Json root) {
        // The sprite index keeps the first entry of a name, so this order also decides whose file
        // and size FindSprite reports when sections share a name.
        ReadArt(root);
        m_catalogue.m_topicsSbs = ReadTopics(root, "sbs");
        m_catalogue.m_topicsHs = ReadTopics(root, "hs");
        // Comes after the other two modes because "requires" is resolved against the pictures read
        // so far; a special picture listed further down is still unknown at that point.
        m_catalogue.m_topicsSpecial = ReadTopics(root, "special");
        ReadFrames(root);
        ReadSounds(root);
        // Takes the three topic lists as they stand, so it must follow all ReadTopics calls.
        BuildObjectData();
    }

private:
    // A sprite entry; the empty sprite (logged) when it has no name or file.
    ContentSprite Sprite(Json entry, const Place& where) {
        ContentSprite sprite;
        const std::string_view name = TextOf(entry, "sprite");
        const std::string_view file = TextOf(entry, "file");
        if (name.empty() || file.empty()) {
            LogError(where.Text() + " has no sprite name or file; left out");
            return sprite;
        }
        sprite.name = name;
        sprite.file = FileInFolder(file);
        sprite.width = IntOf(entry, "width");
        sprite.height = IntOf(entry, "height");
        // For a name already in the index this adds nothing, yet the caller still gets its own
        // entry: two "owl" entries with different files give two different sprites, while
        // FindSprite keeps returning the first.
        m_catalogue.m_sprites->Add(sprite);
        return sprite;
    }

    void ReadArt(Json root) {
        for (Json entry : ListOf(root, "backgrounds")) {
            ContentSprite sprite = Sprite(entry, {"a background"});
            if (sprite.IsSet()) m_catalogue.m_backgrounds.push_back(std::move(sprite));
        }
        // The returned sprites are dropped on purpose: calling Sprite() enters them in the index,
        // and FindSprite is how they are reached.
        for (const char* list : {"topics", "ui"}) {
            for (Json entry : ListOf(root, list)) Sprite(entry, {"an entry of ", list});
        }
    }

    // Null when the picture or one of its pieces has no usable sprite. A broken "full" or "shape"
    // is only logged and leaves that sprite empty.
    std::shared_ptr<const PictureTemplate> ReadPicture(Json entry, int mode) {
        auto picture = std::make_shared<PictureTemplate>();
        picture->mode = mode;
        picture->sprite = Sprite(entry, {"a picture"});
        if (!picture->sprite.IsSet()) return nullptr;
        picture->name = TextOf(entry, "name");
        if (const auto full = entry.Find("full"))
            picture->full = Sprite(*full, {"picture ", picture->sprite.name, " (full)"});
        if (const auto shape = entry.Find("shape"))
            picture->shape = Sprite(*shape, {"picture ", picture->sprite.name, " (shape)"});
        const Engine::JsonTree::Children children = ListOf(entry, "children");
        picture->children.reserve(children.Count());
        for (Json child : children) {
            PieceTemplate piece;
            piece.sprite = Sprite(child, {"a piece of ", picture->sprite.name});
            if (!piece.sprite.IsSet()) return nullptr;  // child i must stay piece i
            piece.name = TextOf(child, "name");
            piece.position = {FloatOf(child, "x"), FloatOf(child, "y")};
            // Pieces have no size of their own in the JSON layout read here; a 120 by 80 sprite
            // gives a piece of size {120, 80}.
            piece.size = {static_cast<float>(piece.sprite.width),
                          static_cast<float>(piece.sprite.height)};
            picture->children.push_back(std::move(piece));
        }
        // Reached only once every piece has been read, so the lookup holds no partial picture.
        // emplace keeps the first picture of a name; a later one with that name still goes to its
        // own topic through the return value.
        m_catalogue.m_pictures.emplace(picture->sprite.name, picture);
        return picture;
    }

    std::shared_ptr<const SpecicalTopicSt> ReadPrerequisites(const PictureTemplate& picture,
                                                             Json entry) {
        // The record carries the special picture's sprite name, which Publish later uses as its
        // resource name.
        auto record = std::make_shared<SpecicalTopicSt>();
        record->name = picture.sprite.name;
        for (Json name : ListOf(entry, "requires")) {
            // An element that is not a string takes the same path as an unknown name: it is logged
            // and skipped, and the record keeps the others.
            auto it = name.IsString() ? m_catalogue.m_pictures.find(name.String())
                                      : m_catalogue.m_pictures.end();
            if (it == m_catalogue.m_pictures.end()) {
                LogError("special picture " + picture.sprite.name +
                         " requires an unknown picture; left out");
                continue;
            }
            record->items.push_back(it->second);
        }
        return record;
    }

    // mode is both the JSON key of the list and the choice of mode number and extra lists: "hs"
    // gives 200 and previews, "special" gives 300 and prerequisite records, anything else gives
    // 100.
    std::vector<std::shared_ptr<const TopicSt>> ReadTopics(Json root, const char* mode) {
        const bool hidden = std::string_view(mode) == "hs";
        const bool special = std::string_view(mode) == "special";
        std::vector<std::shared_ptr<const TopicSt>> topics;
        for (Json entry : ListOf(root, mode)) {
            auto topic = std::make_shared<TopicSt>();
            topic->title = TextOf(entry, "title");
            if (const auto button = entry.Find("picture"))
                topic->picture = Sprite(*button, {"topic ", topic->title});
            for (Json pictureEntry : ListOf(entry, "pictures")) {
                std::shared_ptr<const PictureTemplate> picture =
                    ReadPicture(pictureEntry, special  ? 300
                                              : hidden ? 200
                                                       : 100);
                // Skipping before any push keeps the parallel lists equally long: if picture 1 of
                // 3 is broken, picture 2 takes index 1 in each of them.
                if (!picture) continue;
                // The per-picture lists stay parallel to puzzleItem, so a picture without its
                // preview is left out rather than shifting every later index.
                ContentSprite preview;
                if (hidden) {
                    if (const auto shown = pictureEntry.Find("preview"))
                        preview = Sprite(*shown, {"a preview"});
                    // ReadPicture has already stored this picture in the name lookup, so
                    // FindPicture and "requires" still reach it although the topic leaves it out.
                    if (!preview.IsSet()) {
                        LogError("Hidden Shape picture " + picture->sprite.name +
                                 " has no preview; left out");
                        continue;
                    }
                    topic->m_hiddenItem.push_back(std::move(preview));
                }
                if (special)
                    topic->listPuzzleItemPb.push_back(ReadPrerequisites(*picture, pictureEntry));
                // Must stay last: the move empties picture, which the prerequisite step above
                // still dereferences.
                topic->puzzleItem.push_back(std::move(picture));
            }
            // A topic is kept even when it ends up without pictures, so its index matches its
            // place in the JSON list.
            topics.push_back(std::move(topic));
        }
        return topics;
    }

    std::vector<std::shared_ptr<const FrameSt>> ReadFrameList(Json root, const char* key) {
        std::vector<std::shared_ptr<const FrameSt>> frames;
        for (Json entry : ListOf(root, key)) {
            auto frame = std::make_shared<FrameSt>();
            // A broken entry still yields a frame, with an empty picture, because dropping it
            // would shift the index of every frame after it.
            frame->picture = Sprite(entry, {"an entry of ", key});
            frame->title = TextOf(entry, "title");
            frames.push_back(std::move(frame));
        }
        return frames;
    }

    void ReadFrames(Json root) {
        m_catalogue.m_squareFrames = ReadFrameList(root, "squareFrames");
        m_catalogue.m_wideFrames = ReadFrameList(root, "wideFrames");
        for (Json entry : ListOf(root, "missions")) {
            auto mission = std::make_shared<MissionSt>();
            mission->numberPicture = IntOf(entry, "numberPicture");
            const std::string_view frameName = TextOf(entry, "pictureFrame");
            // Needs the frame lists above to be read already. The search covers every sprite in
            // the index, not just frames. The result is copied at once, since the pointer leads
            // into a vector that moves when it grows.
            if (const ContentSprite* frame = m_catalogue.FindSprite(frameName)) {
                mission->pictureFrame = *frame;
            } else {
                // The size before the push is the index this mission is about to get. The mission
                // is kept, so later ones stay in line with their frames.
                LogError("mission " + std::to_string(m_catalogue.m_missions.size()) +
                         " names no known frame \"" + std::string(frameName) +
                         "\"; it shows no frame image");
            }
            m_catalogue.m_missions.push_back(std::move(mission));
        }
        KeepFrameListsParallel();
    }

    // Every frame index must be valid in all three lists; extra entries of a longer list go.
    void KeepFrameListsParallel() {
        const std::size_t square = m_catalogue.m_squareFrames.size();
        // With 12 square frames, 11 wide frames and 12 missions this is 11, and the last square
        // frame and mission are cut.
        const std::size_t shortest =
            std::min({square, m_catalogue.m_wideFrames.size(), m_catalogue.m_missions.size()});
        if (shortest == square && shortest == m_catalogue.m_wideFrames.size() &&
            shortest == m_catalogue.m_missions.size()) {
            return;
        }
        LogError("square frames, wide frames and missions differ in length; only the first " +
                 std::to_string(shortest) + " frames are used");
        // resize can only shorten here, as shortest is the minimum of the three, so no null
        // entries appear.
        m_catalogue.m_squareFrames.resize(shortest);
        m_catalogue.m_wideFrames.resize(shortest);
        m_catalogue.m_missions.resize(shortest);
    }

    // A purpose named twice keeps its last list, as a lookup by name would read it.
    void ReadSounds(Json root) {
        const auto sounds = root.Find("sounds");
        if (!sounds || !sounds->IsObject()) return;
        for (Json purpose : sounds->Children()) {
            std::vector<SoundClip> clips;
            for (Json clip :
                 purpose.IsArray() ? purpose.Children() : Engine::JsonTree::Children()) {
                // A clip without a file is skipped without a log line; a missing length reads as 0
                // and a missing loop as false.
                if (TextOf(clip, "file").empty()) continue;
                clips.push_back({FileInFolder(TextOf(clip, "file")), FloatOf(clip, "length"),
                                 FlagOf(clip, "loop")});
            }
            const std::string name(purpose.Key());
            // An empty later list also replaces an earlier one: "snapSound" with two clips and
            // then with [] ends up absent, and Sounds returns its empty list.
            if (clips.empty()) {
                m_catalogue.m_sounds.erase(name);
            } else {
                m_catalogue.m_sounds.insert_or_assign(name, std::move(clips));
            }
        }
    }

    void BuildObjectData() {
        auto objects = std::make_shared<ObjectData>();
        objects->itemCategories = {{"Shape by Shape", m_catalogue.m_topicsSbs},
                                   {"Hidden Shape", m_catalogue.m_topicsHs},
                                   {"Special Mode", m_catalogue.m_topicsSpecial}};
        m_catalogue.m_objectData = std::move(objects);
    }

    // The folder joined with a file name as std::filesystem::path's "/" joins them (a file
    // name that is absolute stands alone), without making a path object for each sprite.
    std::string FileInFolder(std::string_view file) const {
        // Folder "/data" or "/data/" with "owl.png" gives "/data/owl.png"; "/art/owl.png" is
        // returned unchanged.
        if (m_folder.empty() || file.starts_with('/')) return std::string(file);
        std::string joined;
        joined.reserve(m_folder.size() + 1 + file.size());
        joined.append(m_folder);
        if (!m_folder.ends_with('/')) joined += '/';
        joined.append(file);
        return joined;
    }

    ContentCatalogue& m_catalogue;
    std::string m_folder;
};

std::unique_ptr<ContentCatalogue> ContentCatalogue::Parse(const std::string& text,
                                                          const std::filesystem::path& folder) {
    const std::optional<Engine::JsonTree> tree = Engine::JsonTree::Parse(text);
    // Only a text that is no JSON object fails as a whole. An object lacking all sections gives a
    // catalogue with empty lists.
    if (!tree || !tree->Root().IsObject()) {
        LogError("not valid JSON; no content loaded");
        return nullptr;
    }
    auto catalogue = std::make_unique<ContentCatalogue>();
    // Room for every entry that names a sprite or holds pieces: no index grows while reading.
    catalogue->m_sprites->Reserve(tree->KeyCount("sprite"));
    catalogue->m_pictures.reserve(tree->KeyCount("children"));
    // The tree must outlive this call, as the reader walks its values; what the catalogue keeps is
    // copied out.
    ContentCatalogueReader(*catalogue, folder).Read(tree->Root());
    return catalogue;
}

std::unique_ptr<ContentCatalogue> ContentCatalogue::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogError("cannot read " + file.string());
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // File names resolve beside the catalogue: for "/data/catalogue.json" the folder is "/data".
    return Parse(text.str(), file.parent_path());
}

void ContentCatalogue::RegisterLoader() {
    Engine::Resources::RegisterLoader<ContentCatalogue>(
        [](const std::string& text) { return Parse(text, Engine::Resources::Root()); });
}

ContentCatalogue* ContentCatalogue::LoadFromResources() {
    ContentCatalogue* catalogue = Engine::Resources::Load<ContentCatalogue>(kResourceName);
    if (catalogue == nullptr) {
        LogError("no \"catalogue\" among the resources");
        return nullptr;
    }
    // Safe to repeat on every call, because Publish acts once per catalogue.
    catalogue->Publish();
    return catalogue;
}

void ContentCatalogue::Publish() const {
    // Publishing again would replace assets that callers may still point at.
    if (m_published) return;
    m_published = true;
    // Resources gets its own copy, separate from what Objects() returns. m_objectData is set by
    // the reader, so a catalogue that did not come from Parse must not be published.
    Engine::Resources::Add<ObjectData>(kObjectDataName,
                                       std::make_unique<ObjectData>(*m_objectData));
    for (const auto& topic : m_topicsSpecial) {
        for (const auto& record : topic->ListPuzzleItemPb()) {
            Engine::Resources::Add<SpecicalTopicSt>(record->name,
                                                    std::make_unique<SpecicalTopicSt>(*record));
        }
    }
}

const ContentSprite* ContentCatalogue::FindSprite(std::string_view name) const {
    // The pointer leads into the index's vector: it holds while the index lives and no sprite is
    // added.
    return m_sprites->Find(name);
}

std::shared_ptr<const PictureTemplate> ContentCatalogue::FindPicture(
    std::string_view spriteName) const {
    auto it = m_pictures.find(spriteName);
    return it == m_pictures.end() ? nullptr : it->second;
}

const std::vector<SoundClip>& ContentCatalogue::Sounds(std::string_view purpose) const {
    // Static, so the reference returned for an unknown purpose stays valid.
    static const std::vector<SoundClip> none;
    auto it = m_sounds.find(purpose);
    return it == m_sounds.end() ? none : it->second;
}

std::vector<std::shared_ptr<const PictureTemplate>> ContentCatalogue::AllPictures() const {
    std::vector<std::shared_ptr<const PictureTemplate>> pictures;
    // One picture per sprite name, the first read.
    for (const auto& [name, picture] : m_pictures) pictures.push_back(picture);
    return pictures;
}
