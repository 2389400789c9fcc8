// The two stored records, progress ("STORAGE PICTURE") and settings ("STORAGE SETTING"), read
// from any stored text. A text that reads gives a record that writes and reads back to the same
// record and the same text, so a save never changes what the next start reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io/json_record.h"
#include "game/manager/item_storage.h"
#include "game/manager/setting_storage.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

template <class Record>
void RoundTrip(const std::string& stored, const char* name) {
    Record read;
    if (!Engine::FromJson(stored, read)) return;
    const std::string written = Engine::ToJson(read);
    Record again;
    Fuzz::Check(static_cast<bool>(Engine::FromJson(written, again)),
                std::string(name) + ": a written record reads", written);
    Fuzz::Check(Engine::ToJson(again) == written,
                std::string(name) + ": a record reads back the same", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLog();
    const std::string stored = Fuzz::Text(data, size);
    RoundTrip<ItemStorage>(stored, "progress");
    RoundTrip<SettingStorage>(stored, "settings");
    return 0;
}
