#pragma once
// The compiled content catalogue (catalogue.json written by the content build) as the game's
// data assets: topics per mode with their picture templates, the square and wide frames, the
// missions, backgrounds, UI sprites and the sound clips by purpose. Only file names and sizes are
// read; textures load when something first draws them, so loading does not grow with the art.
// Broken entries are logged and left out; a broken file gives no catalogue at all.
// Thread safety: main thread only.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/string_map.h"
#include "game/content/content_sprite_index.h"
#include "game/content/frame_st.h"
#include "game/content/mission_st.h"
#include "game/content/object_data.h"
#include "game/content/topic_st.h"

struct SoundClip {
    std::filesystem::path file;  // absolute path of the WAV
    float length = 0;            // seconds
    bool loop = false;           // whether the clip is made to repeat
};

class ContentCatalogue {
public:
    /// Resource name of the catalogue ("<resources root>/catalogue.json").
    static constexpr const char* kResourceName = "catalogue";
    /// Resource name under which ObjectData is published.
    static constexpr const char* kObjectDataName = "ObjectData";

    /// Reads catalogue JSON; file names resolve against folder. Null (logged) when unusable.
    static std::unique_ptr<ContentCatalogue> Parse(const std::string& text,
                                                   const std::filesystem::path& folder);
    /// Reads a catalogue file; null (logged) when missing or unusable.
    static std::unique_ptr<ContentCatalogue> LoadFile(const std::filesystem::path& file);
    /// Registers the catalogue's parser with Resources, resolving files against Resources::Root().
    static void RegisterLoader();
    /// Loads "catalogue" through Resources (once) and publishes its named assets; null when
    /// missing.
    static ContentCatalogue* LoadFromResources();

    /// Makes ObjectData and every SpecicalTopicSt loadable by name through Resources (once per
    /// catalogue, so assets already handed out stay valid).
    void Publish() const;

    /// Topics of "Shape by Shape" (mode 100).
    const std::vector<std::shared_ptr<const TopicSt>>& ListTopicSbsSt() const {
        return m_topicsSbs;
    }
    /// Topics of "Hidden Shape" (mode 200).
    const std::vector<std::shared_ptr<const TopicSt>>& ListTopicHsSt() const { return m_topicsHs; }
    /// Topics of "Special Mode" (mode 300).
    const std::vector<std::shared_ptr<const TopicSt>>& ListTopicSpecialSt() const {
        return m_topicsSpecial;
    }
    /// Square frames by frame index.
    const std::vector<std::shared_ptr<const FrameSt>>& ListSquareFrameSt() const {
        return m_squareFrames;
    }
    /// Wide frames by the same frame index.
    const std::vector<std::shared_ptr<const FrameSt>>& ListRectangleFrameSt() const {
        return m_wideFrames;
    }
    /// Missions by frame index.
    const std::vector<std::shared_ptr<const MissionSt>>& ListMissionSt() const {
        return m_missions;
    }
    /// The ObjectData asset: one category per mode.
    const std::shared_ptr<const ObjectData>& Objects() const { return m_objectData; }
    /// Backgrounds in catalogue order (bg_0 .. bg_3).
    const std::vector<ContentSprite>& Backgrounds() const { return m_backgrounds; }

    /// Any sprite of the catalogue by name (pictures, pieces, previews, frames, UI, ...), or null.
    const ContentSprite* FindSprite(std::string_view name) const;
    /// A picture template by its sprite name, or null.
    std::shared_ptr<const PictureTemplate> FindPicture(std::string_view spriteName) const;
    /// Clips of a sound purpose ("mainSound", "ingameSound", "snapSound", ...); empty if none.
    const std::vector<SoundClip>& Sounds(std::string_view purpose) const;
    /// Every sprite of the catalogue, found by name.
    const ContentSpriteIndex& Sprites() const { return *m_sprites; }
    /// The same, shared: for lookups that may outlive the catalogue.
    std::shared_ptr<const ContentSpriteIndex> SharedSprites() const { return m_sprites; }
    /// Every picture template in the catalogue, in no particular order.
    std::vector<std::shared_ptr<const PictureTemplate>> AllPictures() const;

private:
    friend class ContentCatalogueReader;

    std::vector<std::shared_ptr<const TopicSt>> m_topicsSbs;
    std::vector<std::shared_ptr<const TopicSt>> m_topicsHs;
    std::vector<std::shared_ptr<const TopicSt>> m_topicsSpecial;
    std::vector<std::shared_ptr<const FrameSt>> m_squareFrames;
    std::vector<std::shared_ptr<const FrameSt>> m_wideFrames;
    std::vector<std::shared_ptr<const MissionSt>> m_missions;
    std::shared_ptr<const ObjectData> m_objectData;
    std::vector<ContentSprite> m_backgrounds;
    std::shared_ptr<ContentSpriteIndex> m_sprites = std::make_shared<ContentSpriteIndex>();
    Engine::StringMap<std::shared_ptr<const PictureTemplate>> m_pictures;
    std::map<std::string, std::vector<SoundClip>, std::less<>> m_sounds;
    mutable bool m_published = false;
};
