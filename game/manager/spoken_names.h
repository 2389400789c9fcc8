#pragma once
// SpokenNames: the clips of the picture, topic and mode names spoken at build time, by key (a
// picture's or a topic's sprite name, "mode_basic", "mode_special", "mode_shape_by_shape",
// "mode_hidden_shape") and language, from the manifest "sounds/voice/voices.json" of the content
// folder. Clips load on first use and stay loaded. A name without a clip plays nothing and is
// logged once.
// Thread safety: main thread only.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace Engine {
class AudioClip;
}

class SpokenNames {
public:
    /// The language spoken ("en" until set).
    const std::string& Language() const { return m_language; }
    /// Speaks names in this language from now on.
    void SetLanguage(std::string language) { m_language = std::move(language); }
    /// The clip of a name in the current language, or null (logged once a name).
    std::shared_ptr<Engine::AudioClip> Clip(const std::string& key);

private:
    void LoadManifest();

    std::string m_language = "en";
    std::optional<std::map<std::string, std::map<std::string, std::string>>> m_files;
    std::map<std::string, std::shared_ptr<Engine::AudioClip>> m_clips;  // by language/key
    std::set<std::string> m_missing;                                    // logged already
};
