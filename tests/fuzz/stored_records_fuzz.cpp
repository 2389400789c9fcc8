// The two stored records, progress ("STORAGE PICTURE") and settings ("STORAGE SETTING"), read
// from any stored text field by field, as the data manager reads them. A text that reads gives a
// record that writes and reads back (strictly, nothing skipped) to the same text, so a save never
// changes what the next start reads; and a text that reads strictly reads field by field to the
// same record, skipping the same values (numbers out of range). The kept state of unfinished
// pictures ("half_done_pictures") is read from the same text: whatever it holds, keeping a
// picture's state reads back that state, and the entries that read before still read the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/data_folder.h"
#include "engine/io/json_record.h"
#include "engine/io/player_prefs.h"
#include "game/manager/item_storage.h"
#include "game/manager/setting_storage.h"
#include "game/screens/half_done_pictures.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

template <class Record>
void RoundTrip(const std::string& stored, const std::string& name) {
    Record read;
    const Engine::JsonStatus status =
        Engine::FromJson(stored, read, Engine::JsonReadMode::FieldByField);
    if (!status) return;
    const std::string written = Engine::ToJson(read);
    Record again;
    const Engine::JsonStatus back = Engine::FromJson(written, again);
    Fuzz::Check(back && back.Skipped().empty(), name + ": a written record reads whole", written);
    Fuzz::Check(Engine::ToJson(again) == written, name + ": a record reads back the same", written);

    Record strict;
    const Engine::JsonStatus whole = Engine::FromJson(stored, strict);
    if (!whole) return;
    Fuzz::Check(whole.Skipped() == status.Skipped(), name + ": both reads skip the same", stored);
    Fuzz::Check(Engine::ToJson(strict) == written, name + ": both reads agree", stored);
}

// The stored entries' keys ("100/owl"), as mode and picture.
std::vector<std::pair<int, std::string>> KeptEntries(const std::string& stored) {
    std::vector<std::pair<int, std::string>> entries;
    const auto all = nlohmann::json::parse(stored, nullptr, false);
    if (!all.is_object()) return entries;
    for (const auto& item : all.items()) {
        const std::string& key = item.key();
        const auto slash = key.find('/');
        if (slash == std::string::npos || slash == 0 || slash > 3) continue;
        if (key.find_first_not_of("0123456789") != slash) continue;
        entries.emplace_back(std::stoi(key.substr(0, slash)), key.substr(slash + 1));
    }
    return entries;
}

void KeepHalfDone(const std::string& stored) {
    static const bool folder = [] {
        Engine::DataFolder::SetOverride(Fuzz::EmptyFolder());
        return true;
    }();
    (void)folder;
    Engine::PlayerPrefs::SetString(HalfDonePictures::kKey, stored);
    const auto entries = KeptEntries(stored);
    std::vector<std::optional<HalfDonePicture>> before;
    for (const auto& [mode, picture] : entries)
        before.push_back(HalfDonePictures::Find(mode, picture));

    const HalfDonePicture state{{0, 2, 3}, {1}};
    HalfDonePictures::Keep(100, "fuzz_picture", state);
    Fuzz::Check(HalfDonePictures::Find(100, "fuzz_picture") == state,
                "a kept picture reads back its state", stored);
    // Keeping makes room by dropping the oldest entries only when the store is full.
    if (entries.size() + 1 >= HalfDonePictures::kMaxPictures) return;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [mode, picture] = entries[i];
        if (mode == 100 && picture == "fuzz_picture") continue;
        Fuzz::Check(HalfDonePictures::Find(mode, picture) == before[i],
                    "keeping one picture leaves the others as they read", stored);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLog();
    const std::string stored = Fuzz::Text(data, size);
    RoundTrip<ItemStorage>(stored, "progress");
    RoundTrip<SettingStorage>(stored, "settings");
    KeepHalfDone(stored);
    return 0;
}
