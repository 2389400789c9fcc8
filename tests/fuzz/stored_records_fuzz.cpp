// The two stored records, progress ("STORAGE PICTURE") and settings ("STORAGE SETTING"), read
// from any stored text field by field, as the data manager reads them. A text that reads gives a
// record that writes and reads back (strictly, nothing skipped) to the same text, so a save never
// changes what the next start reads; and a text that reads strictly reads field by field to the
// same record, skipping the same values (numbers out of range).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io/json_record.h"
#include "game/manager/item_storage.h"
#include "game/manager/setting_storage.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLog();
    const std::string stored = Fuzz::Text(data, size);
    RoundTrip<ItemStorage>(stored, "progress");
    RoundTrip<SettingStorage>(stored, "settings");
    return 0;
}
