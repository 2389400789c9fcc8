#include "game/content/content_catalogue.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/io/json_number.h"

namespace {

using nlohmann::json;
const char* const kLogPrefix = "Content catalogue: ";

void LogError(const std::string& text) {
    Engine::Log::Error(kLogPrefix + text);
}

std::string TextOf(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Numbers that do not fit read as the default, like those of the wrong type.
int IntOf(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return 0;
    return Engine::JsonInteger<int>(*it).value.value_or(0);
}

// Numbers and flags of the wrong type read as the default: json::value() would throw instead.
float FloatOf(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return 0.0f;
    return Engine::JsonFloat<float>(*it).value.value_or(0.0f);
}

bool FlagOf(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

const json& ListOf(const json& object, const char* key) {
    static const json empty = json::array();
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : empty;
}

}  // namespace

// Builds a catalogue from its JSON; owns the name lookups while the lists are filled.
class ContentCatalogueReader {
public:
    ContentCatalogueReader(ContentCatalogue& catalogue, std::filesystem::path folder)
        : m_catalogue(catalogue), m_folder(std::move(folder)) {}

    void Read(const json& root) {
        ReadArt(root);
        m_catalogue.m_topicsSbs = ReadTopics(root, "sbs");
        m_catalogue.m_topicsHs = ReadTopics(root, "hs");
        m_catalogue.m_topicsSpecial = ReadTopics(root, "special");
        ReadFrames(root);
        ReadSounds(root);
        BuildObjectData();
    }

private:
    // A sprite entry; the empty sprite (logged) when it has no name or file.
    ContentSprite Sprite(const json& entry, const std::string& where) {
        ContentSprite sprite;
        if (!entry.is_object() || TextOf(entry, "sprite").empty() ||
            TextOf(entry, "file").empty()) {
            LogError(where + " has no sprite name or file; left out");
            return sprite;
        }
        sprite.name = TextOf(entry, "sprite");
        sprite.file = m_folder / TextOf(entry, "file");
        sprite.width = IntOf(entry, "width");
        sprite.height = IntOf(entry, "height");
        m_catalogue.m_sprites.emplace(sprite.name, sprite);
        return sprite;
    }

    void ReadArt(const json& root) {
        for (const json& entry : ListOf(root, "backgrounds")) {
            ContentSprite sprite = Sprite(entry, "a background");
            if (sprite.IsSet()) m_catalogue.m_backgrounds.push_back(std::move(sprite));
        }
        for (const char* list : {"topics", "ui"}) {
            for (const json& entry : ListOf(root, list))
                Sprite(entry, std::string("an entry of ") + list);
        }
    }

    std::shared_ptr<const PictureTemplate> ReadPicture(const json& entry, int mode) {
        auto picture = std::make_shared<PictureTemplate>();
        picture->mode = mode;
        picture->sprite = Sprite(entry, "a picture");
        if (!picture->sprite.IsSet()) return nullptr;
        picture->name = TextOf(entry, "name");
        if (entry.contains("full"))
            picture->full = Sprite(entry["full"], "picture " + picture->sprite.name + " (full)");
        if (entry.contains("shape"))
            picture->shape = Sprite(entry["shape"], "picture " + picture->sprite.name + " (shape)");
        for (const json& child : ListOf(entry, "children")) {
            PieceTemplate piece;
            piece.sprite = Sprite(child, "a piece of " + picture->sprite.name);
            if (!piece.sprite.IsSet()) return nullptr;  // child i must stay piece i
            piece.name = TextOf(child, "name");
            piece.position = {FloatOf(child, "x"), FloatOf(child, "y")};
            piece.size = {static_cast<float>(piece.sprite.width),
                          static_cast<float>(piece.sprite.height)};
            picture->children.push_back(std::move(piece));
        }
        m_catalogue.m_pictures.emplace(picture->sprite.name, picture);
        return picture;
    }

    std::shared_ptr<const SpecicalTopicSt> ReadPrerequisites(const PictureTemplate& picture,
                                                             const json& entry) {
        auto record = std::make_shared<SpecicalTopicSt>();
        record->name = picture.sprite.name;
        for (const json& name : ListOf(entry, "requires")) {
            auto it = name.is_string() ? m_catalogue.m_pictures.find(name.get<std::string>())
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

    std::vector<std::shared_ptr<const TopicSt>> ReadTopics(const json& root, const char* mode) {
        const bool hidden = std::string_view(mode) == "hs";
        const bool special = std::string_view(mode) == "special";
        std::vector<std::shared_ptr<const TopicSt>> topics;
        for (const json& entry : ListOf(root, mode)) {
            auto topic = std::make_shared<TopicSt>();
            topic->title = TextOf(entry, "title");
            if (entry.contains("picture"))
                topic->picture = Sprite(entry["picture"], "topic " + topic->title);
            for (const json& pictureEntry : ListOf(entry, "pictures")) {
                std::shared_ptr<const PictureTemplate> picture =
                    ReadPicture(pictureEntry, special  ? 300
                                              : hidden ? 200
                                                       : 100);
                if (!picture) continue;
                // The per-picture lists stay parallel to puzzleItem, so a picture without its
                // preview is left out rather than shifting every later index.
                ContentSprite preview;
                if (hidden) {
                    preview = pictureEntry.contains("preview")
                                  ? Sprite(pictureEntry["preview"], "a preview")
                                  : preview;
                    if (!preview.IsSet()) {
                        LogError("Hidden Shape picture " + picture->sprite.name +
                                 " has no preview; left out");
                        continue;
                    }
                    topic->m_hiddenItem.push_back(std::move(preview));
                }
                if (special)
                    topic->listPuzzleItemPb.push_back(ReadPrerequisites(*picture, pictureEntry));
                topic->puzzleItem.push_back(std::move(picture));
            }
            topics.push_back(std::move(topic));
        }
        return topics;
    }

    std::vector<std::shared_ptr<const FrameSt>> ReadFrameList(const json& root, const char* key) {
        std::vector<std::shared_ptr<const FrameSt>> frames;
        for (const json& entry : ListOf(root, key)) {
            auto frame = std::make_shared<FrameSt>();
            frame->picture = Sprite(entry, std::string("an entry of ") + key);
            frame->title = TextOf(entry, "title");
            frames.push_back(std::move(frame));
        }
        return frames;
    }

    void ReadFrames(const json& root) {
        m_catalogue.m_squareFrames = ReadFrameList(root, "squareFrames");
        m_catalogue.m_wideFrames = ReadFrameList(root, "wideFrames");
        for (const json& entry : ListOf(root, "missions")) {
            auto mission = std::make_shared<MissionSt>();
            mission->numberPicture = IntOf(entry, "numberPicture");
            const std::string frameName = TextOf(entry, "pictureFrame");
            if (const ContentSprite* frame = m_catalogue.FindSprite(frameName)) {
                mission->pictureFrame = *frame;
            } else {
                LogError("mission " + std::to_string(m_catalogue.m_missions.size()) +
                         " names no known frame \"" + frameName + "\"; it shows no frame image");
            }
            m_catalogue.m_missions.push_back(std::move(mission));
        }
        KeepFrameListsParallel();
    }

    // Every frame index must be valid in all three lists; extra entries of a longer list go.
    void KeepFrameListsParallel() {
        const std::size_t square = m_catalogue.m_squareFrames.size();
        const std::size_t shortest =
            std::min({square, m_catalogue.m_wideFrames.size(), m_catalogue.m_missions.size()});
        if (shortest == square && shortest == m_catalogue.m_wideFrames.size() &&
            shortest == m_catalogue.m_missions.size()) {
            return;
        }
        LogError("square frames, wide frames and missions differ in length; only the first " +
                 std::to_string(shortest) + " frames are used");
        m_catalogue.m_squareFrames.resize(shortest);
        m_catalogue.m_wideFrames.resize(shortest);
        m_catalogue.m_missions.resize(shortest);
    }

    void ReadSounds(const json& root) {
        auto it = root.find("sounds");
        if (it == root.end() || !it->is_object()) return;
        for (const auto& [purpose, clips] : it->items()) {
            for (const json& clip : ListOf(*it, purpose.c_str())) {
                if (TextOf(clip, "file").empty()) continue;
                m_catalogue.m_sounds[purpose].push_back({m_folder / TextOf(clip, "file"),
                                                         FloatOf(clip, "length"),
                                                         FlagOf(clip, "loop")});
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

    ContentCatalogue& m_catalogue;
    std::filesystem::path m_folder;
};

std::unique_ptr<ContentCatalogue> ContentCatalogue::Parse(const std::string& text,
                                                          const std::filesystem::path& folder) {
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        LogError("not valid JSON; no content loaded");
        return nullptr;
    }
    auto catalogue = std::make_unique<ContentCatalogue>();
    ContentCatalogueReader(*catalogue, folder).Read(root);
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
    catalogue->Publish();
    return catalogue;
}

void ContentCatalogue::Publish() const {
    // Publishing again would replace assets that callers may still point at.
    if (m_published) return;
    m_published = true;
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
    auto it = m_sprites.find(name);
    return it == m_sprites.end() ? nullptr : &it->second;
}

std::shared_ptr<const PictureTemplate> ContentCatalogue::FindPicture(
    std::string_view spriteName) const {
    auto it = m_pictures.find(spriteName);
    return it == m_pictures.end() ? nullptr : it->second;
}

const std::vector<SoundClip>& ContentCatalogue::Sounds(std::string_view purpose) const {
    static const std::vector<SoundClip> none;
    auto it = m_sounds.find(purpose);
    return it == m_sounds.end() ? none : it->second;
}

std::vector<std::shared_ptr<const PictureTemplate>> ContentCatalogue::AllPictures() const {
    std::vector<std::shared_ptr<const PictureTemplate>> pictures;
    for (const auto& [name, picture] : m_pictures) pictures.push_back(picture);
    return pictures;
}
