/*
 * Finds the clip for a key in the current language, reading the manifest on the first request.
 * Clip joins language and key into one id, looks among the loaded clips, then in the manifest map,
 * and only then loads the file. As the language is part of the id, changing it needs no clearing
 * of either cache.
 */
#include "game/manager/spoken_names.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/media/audio_clip.h"

namespace {
constexpr const char* kManifest = "sounds/voice/voices";  // .json, in the content folder
}

void SpokenNames::LoadManifest() {
    // Filled before reading, so a missing or broken manifest leaves an empty map and is not read
    // again on every request.
    m_files.emplace();
    const auto text = Engine::Resources::LoadText(kManifest);
    // With exceptions turned off, broken JSON gives a discarded value, which fails the object
    // check below.
    const auto json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json(nullptr);
    if (!json.is_object()) {
        Engine::Log::Warning(std::string("SpokenNames: no names to speak (") + kManifest +
                             ".json is missing or does not read)");
        return;
    }
    for (const auto& [language, files] : json.items()) {
        if (!files.is_object()) continue;
        for (const auto& [key, file] : files.items()) {
            if (file.is_string()) (*m_files)[language][key] = file.get<std::string>();
        }
    }
}

std::shared_ptr<Engine::AudioClip> SpokenNames::Clip(const std::string& key) {
    if (!m_files) LoadManifest();
    const std::string id = m_language + "/" + key;
    if (const auto loaded = m_clips.find(id); loaded != m_clips.end()) return loaded->second;
    std::shared_ptr<Engine::AudioClip> clip;
    const auto language = m_files->find(m_language);
    if (language != m_files->end()) {
        if (const auto file = language->second.find(key); file != language->second.end()) {
            clip = Engine::AudioClip::Load(Engine::Resources::Root() / file->second);
        }
    }
    if (!clip) {
        // insert reports true only the first time, which limits the log to one line for an id. The
        // lookup itself is tried again on each request, since failures are not put in m_clips.
        if (m_missing.insert(id).second) {
            Engine::Log::Info("SpokenNames: no spoken name for " + id + "; nothing is said");
        }
        return nullptr;
    }
    m_clips[id] = clip;
    return clip;
}
