/*
 * Moves the progress and settings records between the preferences store and memory, and holds the
 * content lists given to the constructor. Start loads both records through GetItem and LoadRecord,
 * fits the frame data to the content in CompleteFirstRun and then applies the mute switch.
 * LoadRecord passes a record it could not read whole to KeepDamaged, which may add its key to
 * m_keepStored. SaveItem checks that set first, so a failed copy also holds back later saves from
 * ChangeFrame and OnDestroy for that key.
 */
#include "game/manager/data_manager.h"

#include <chrono>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/io/files.h"
#include "engine/io/json_record.h"
#include "engine/io/player_prefs.h"
#include "game/manager/const.h"
#include "game/manager/sound_manager.h"

namespace {
constexpr std::string_view kItemKey = Const::ITEM_STORAGE;
constexpr std::string_view kSettingKey = Const::SETTING_STORAGE;
constexpr const char* kObjectDataName = "ObjectData";
}  // namespace

DataManager::DataManager(DataManagerContent content)
    : listTopicSbsSt(std::move(content.listTopicSbsSt)),
      listTopicHsSt(std::move(content.listTopicHsSt)),
      listTopicSpecialSt(std::move(content.listTopicSpecialSt)),
      listSquareFrameSt(std::move(content.listSquareFrameSt)),
      listRectangleFrameSt(std::move(content.listRectangleFrameSt)),
      listMissionSt(std::move(content.listMissionSt)) {}

void DataManager::Start() {
    // A second DataManager leaves the first one's claim in place but still loads its own records
    // below.
    if (!s_instance) s_instance = this;
    GetItem(kItemKey);
    GetItem(kSettingKey);
    // Set only after both loads, since OnDestroy takes it as leave to write both records.
    m_loaded = true;
    if (const auto* objects = Engine::Resources::Load<ObjectData>(kObjectDataName)) {
        // Holds its own copy of the asset; the topics inside stay shared through their pointers.
        m_objectData = std::make_shared<const ObjectData>(*objects);
    } else {
        Engine::Log::Warning("DataManager: no \"ObjectData\" among the resources");
    }
    CompleteFirstRun();
    SetMuteSound();
}

// Runs after both loads, because it patches what they read. The changes stay in memory until the
// next SaveItem.
void DataManager::CompleteFirstRun() {
    std::vector<bool>& frames = m_localStorage.Frames();
    const std::size_t frameCount = listSquareFrameSt.size();
    if (frames.empty()) {
        frames.assign(frameCount, false);
        // With no square frames the list stays empty, so there is no first flag to set.
        if (!frames.empty()) frames[0] = true;
    } else if (frames.size() < frameCount) {
        // Frames added by a content update start locked; stored flags are kept as they are.
        Engine::Log::Warning("DataManager: the stored frame flags cover " +
                             std::to_string(frames.size()) + " of " + std::to_string(frameCount) +
                             " frames; the others start locked");
        frames.resize(frameCount, false);
    }
    // -1 stands for no choice yet and becomes 0 without a warning, unlike other values that are
    // out of range.
    if (m_settingStorage.IdxFrameChoosed() == -1) m_settingStorage.SetIdxFrameChoosed(0);
    const int chosen = m_settingStorage.IdxFrameChoosed();
    // With 12 frames, 0 to 11 pass and 12 falls back to 0. The cast keeps the comparison signed.
    // Without frames there is nothing to check against, so the value stays.
    if (frameCount > 0 && (chosen < 0 || chosen >= static_cast<int>(frameCount))) {
        Engine::Log::Warning("DataManager: the stored chosen frame " + std::to_string(chosen) +
                             " does not exist; frame 0 is chosen");
        m_settingStorage.SetIdxFrameChoosed(0);
    }
}

void DataManager::OnDestroy() {
    if (!m_loaded) return;
    SaveItem(kItemKey);
    SaveItem(kSettingKey);
}

void DataManager::GetItem(std::string_view key) {
    if (key == kItemKey) return LoadRecord(key, m_localStorage);
    if (key == kSettingKey) return LoadRecord(key, m_settingStorage);
    Engine::Log::Warning("DataManager: no record is stored under \"" + std::string(key) + "\"");
}

template <class Record>
void DataManager::LoadRecord(std::string_view key, Record& record) {
    const auto entry = Engine::PlayerPrefs::Entry(key);
    if (entry && (entry->isInt || entry->isNull)) {
        // A value of the wrong kind is as unusable as a text that does not parse.
        const std::string stored = entry->isNull ? "NULL" : entry->value;
        Engine::Log::Info("Get: " + stored);
        Engine::Log::Error("DataManager: the record under \"" + std::string(key) +
                           "\" is stored as " + (entry->isNull ? "NULL" : "an integer") +
                           ", not as JSON text; using its defaults");
        KeepDamaged(key, stored, Damage::Unreadable);
        record = Record{};
        return;
    }
    std::string text = entry ? entry->value : std::string();
    Engine::Log::Info("Get: " + text);
    if (text.empty()) {
        // Writes the current in-memory record, then reads it back so that it goes through the same
        // parsing as a stored one. If the text is still empty, as when SaveItem holds back, the
        // record in memory stays.
        SaveItem(key);
        text = Engine::PlayerPrefs::GetString(key);
        Engine::Log::Info("Get: " + text);
        if (text.empty()) return;
    }
    // Field by field: one value of the wrong type costs that value, never the whole record.
    Record loaded;
    const Engine::JsonStatus status =
        Engine::FromJson(text, loaded, Engine::JsonReadMode::FieldByField);
    if (!status) {
        Engine::Log::Error("DataManager: the record under \"" + std::string(key) +
                           "\" cannot be read (" + status.Error() + "); using its defaults");
        // The copy comes first: once the defaults are in memory, the next save would replace the
        // only stored text.
        KeepDamaged(key, text, Damage::Unreadable);
        record = Record{};
        return;
    }
    for (const std::string& skipped : status.Skipped()) {
        Engine::Log::Error("DataManager: the record under \"" + std::string(key) +
                           "\": " + skipped);
    }
    if (!status.Skipped().empty()) KeepDamaged(key, text, Damage::PartlyRead);
    // The text was read into a fresh record, so skipped fields carry the record's defaults and not
    // earlier in-memory values.
    record = std::move(loaded);
}

void DataManager::KeepDamaged(std::string_view key, std::string_view text, Damage damage) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    // Two copies in the same second get different names: after key-1000.json come key-1000-1.json
    // and key-1000-2.json, so an earlier copy is not overwritten.
    std::string shortPath = "damaged/" + std::string(key) + "-" + std::to_string(seconds) + ".json";
    for (int n = 1; Engine::Files::Exists(shortPath); ++n) {
        shortPath = "damaged/" + std::string(key) + "-" + std::to_string(seconds) + "-" +
                    std::to_string(n) + ".json";
    }
    if (Engine::Files::Save(shortPath, text)) {
        Engine::Log::Warning("DataManager: the stored text is kept in " + shortPath);
        return;
    }
    if (damage == Damage::PartlyRead) {
        Engine::Log::Error("DataManager: cannot keep a copy of the stored record under \"" +
                           std::string(key) + "\" in " + shortPath +
                           "; what did read is kept and saved");
        return;
    }
    // Without a copy, the stored form is the only one left: it stays as it is in this run.
    m_keepStored.emplace(key);
    Engine::Log::Error("DataManager: cannot keep a copy of the unreadable record under \"" +
                       std::string(key) + "\" in " + shortPath +
                       "; the stored record is not overwritten in this run");
}

void DataManager::SaveItem(std::string_view key) {
    // Keys are added to the set and not taken out, so the hold lasts as long as this object.
    if (m_keepStored.count(key) != 0) {
        Engine::Log::Warning("DataManager: not saving \"" + std::string(key) +
                             "\": its unreadable stored form has no copy");
        return;
    }
    std::string text;
    if (key == kItemKey) text = Engine::ToJson(m_localStorage);
    if (key == kSettingKey) text = Engine::ToJson(m_settingStorage);
    Engine::Log::Info("Save: " + text);
    Engine::PlayerPrefs::SetString(key, text);
    Engine::PlayerPrefs::Save();
}

void DataManager::ChangeFrame(int id) {
    m_settingStorage.SetIdxFrameChoosed(id);
    SaveItem(kSettingKey);
}

void DataManager::SetMuteSound() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) {
        Engine::Log::Warning("DataManager: no SoundManager to apply the mute switch to");
        return;
    }
    // Reads the switch at the time of the call, so it has to be called again after MuteSound
    // changes.
    sound->gameObject()->SetActive(!m_settingStorage.MuteSound());
}
