#include "game/screens/half_done_pictures.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/player_prefs.h"

namespace {

using Json = nlohmann::ordered_json;

std::string EntryKey(int mode, const std::string& picture) {
    return std::to_string(mode) + "/" + picture;
}

// The whole stored object; anything else is logged and read as empty.
Json ReadAll() {
    const std::string text = Engine::PlayerPrefs::GetString(HalfDonePictures::kKey);
    if (text.empty()) return Json::object();
    Json all = Json::parse(text, nullptr, false);
    if (all.is_discarded() || !all.is_object()) {
        Engine::Log::Warning(
            "HalfDonePictures: the kept pictures do not read; every picture "
            "starts afresh");
        return Json::object();
    }
    return all;
}

// No key at all once nothing is kept: a store whose pictures were all finished holds only the
// game's records.
void WriteAll(const Json& all) {
    if (all.empty()) {
        Engine::PlayerPrefs::DeleteKey(HalfDonePictures::kKey);
    } else {
        Engine::PlayerPrefs::SetString(HalfDonePictures::kKey, all.dump());
    }
    Engine::PlayerPrefs::Save();
}

// A list of small non-negative integers, or empty when any entry is something else.
std::optional<std::vector<int>> ReadIds(const Json& entry, const char* field) {
    const auto it = entry.find(field);
    if (it == entry.end() || !it->is_array()) return std::nullopt;
    std::vector<int> ids;
    for (const Json& id : *it) {
        if (!id.is_number_integer()) return std::nullopt;
        const auto value = id.get<long long>();
        if (value < 0 || value > 1000) return std::nullopt;
        ids.push_back(static_cast<int>(value));
    }
    return ids;
}

}  // namespace

std::optional<HalfDonePicture> HalfDonePictures::Find(int mode, const std::string& picture) {
    const Json all = ReadAll();
    const auto it = all.find(EntryKey(mode, picture));
    if (it == all.end()) return std::nullopt;
    const auto placed = it->is_object() ? ReadIds(*it, "placed") : std::nullopt;
    const auto hidden = it->is_object() ? ReadIds(*it, "hidden") : std::nullopt;
    if (!placed || !hidden) {
        Engine::Log::Warning("HalfDonePictures: the kept state of " + EntryKey(mode, picture) +
                             " does not read; the picture starts afresh");
        return std::nullopt;
    }
    return HalfDonePicture{*placed, *hidden};
}

void HalfDonePictures::Keep(int mode, const std::string& picture, const HalfDonePicture& state) {
    Json all = ReadAll();
    const std::string key = EntryKey(mode, picture);
    all.erase(key);  // the newest entry goes last, so the oldest is the first to give way
    while (all.size() >= kMaxPictures) all.erase(all.begin());
    all[key] = Json{{"placed", state.placed}, {"hidden", state.hidden}};
    WriteAll(all);
}

void HalfDonePictures::Forget(int mode, const std::string& picture) {
    Json all = ReadAll();
    if (all.erase(EntryKey(mode, picture)) == 0) return;
    WriteAll(all);
}
