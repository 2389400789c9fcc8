/*
 * Reads and writes the grown-ups' switches as one JSON text in the preferences store. Load fetches
 * the text and hands it to Parse, which fills a record field by field and then checks the three
 * numeric fields against the values on offer. A bad value costs that field alone, while a text
 * that fails as a whole yields the defaults. Reading writes nothing back; the store changes in
 * Save.
 */
#include "game/manager/corner_settings.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/io/json_record.h"
#include "engine/io/player_prefs.h"

namespace {

constexpr const char* kLogTag = "CornerSettings: ";

// A value the corner does not offer takes the default, as a field of the wrong type does.
void KeepOffered(int& value, int fallback, bool offered, const char* field) {
    if (offered) return;
    Engine::Log::Warning(std::string(kLogTag) + field + " " + std::to_string(value) +
                         " is not offered; it stays at " + std::to_string(fallback));
    value = fallback;
}

bool IsVolumeStep(int step) {
    return step >= 0 && step <= CornerSettings::kLoudest;
}

// Exact match against the list, not a range: 10 passes, while 15 lies between two offered limits
// and is turned down.
bool IsOfferedLimit(int minutes) {
    const auto& offered = CornerSettings::kPlayMinutes;
    return std::find(offered.begin(), offered.end(), minutes) != offered.end();
}

}  // namespace

float CornerSettings::VolumeOf(int step) {
    // Roughly even steps to the ear: each one about half as loud as the next.
    static constexpr std::array<float, kVolumeSteps> kVolumes = {0.0f, 0.25f, 0.55f, 1.0f};
    // Clamped before indexing, so -1 gives 0.0 and 7 gives 1.0 instead of reading outside the
    // table.
    return kVolumes[static_cast<std::size_t>(std::clamp(step, 0, kLoudest))];
}

CornerSettings CornerSettings::Load() {
    const std::string text = Engine::PlayerPrefs::GetString(kKey);
    // Nothing stored yet is normal, so it skips Parse and its warning.
    if (text.empty()) return {};
    return Parse(text);
}

CornerSettings CornerSettings::Parse(std::string_view text) {
    const CornerSettings defaults;
    CornerSettings settings;
    const Engine::JsonStatus status =
        Engine::FromJson(text, settings, Engine::JsonReadMode::FieldByField);
    if (!status) {
        Engine::Log::Warning(std::string(kLogTag) + "the stored corner does not read (" +
                             status.Error() + "); every switch is at its default");
        // Returns the untouched defaults and not settings, which the failed read may have partly
        // filled.
        return defaults;
    }
    for (const std::string& skipped : status.Skipped()) {
        Engine::Log::Warning(std::string(kLogTag) + "kept the default for " + skipped);
    }
    KeepOffered(settings.musicVolume, defaults.musicVolume, IsVolumeStep(settings.musicVolume),
                "musicVolume");
    KeepOffered(settings.effectsVolume, defaults.effectsVolume,
                IsVolumeStep(settings.effectsVolume), "effectsVolume");
    KeepOffered(settings.playMinutes, defaults.playMinutes, IsOfferedLimit(settings.playMinutes),
                "playMinutes");
    return settings;
}

void CornerSettings::Save() const {
    const std::string text = Engine::ToJson(*this);
    Engine::Log::Info(std::string(kLogTag) + "Save: " + text);
    Engine::PlayerPrefs::SetString(kKey, text);
    Engine::PlayerPrefs::Save();
}
