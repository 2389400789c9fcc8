#pragma once
// DataManager: the progress and settings records in memory, their loading and saving in the
// preferences store, and the content lists the screens read (topics per mode, the square and
// wide frames, the missions) with the topic chosen last.
//
// First frame, in this order: claim instance, load "STORAGE PICTURE" and "STORAGE SETTING",
// hold the "ObjectData" asset, unlock the first square frame when the frame flags are empty,
// choose frame 0 when none is chosen, apply the mute switch. Stored frame flags shorter than
// the content's square frames are padded with locked frames (a longer list is kept whole), and
// a chosen frame that does not exist falls back to frame 0, so readers may index every frame. Every
// load logs "Get: " and every save "Save: " with the JSON text. Destruction saves both records
// (progress first), but only once they were loaded, so a scene torn down before its first frame
// cannot overwrite stored progress with defaults. A stored record that cannot be used (a text that
// does not parse, an integer or NULL) is logged, kept as a file under "damaged/" in the data
// folder and replaced in memory by the record's defaults; when that copy cannot be made, the
// stored record is not overwritten in this run. Thread safety: main thread only.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/content/frame_st.h"
#include "game/content/mission_st.h"
#include "game/content/object_data.h"
#include "game/content/topic_st.h"
#include "game/manager/item_storage.h"
#include "game/manager/setting_storage.h"

/// The content lists of a DataManager, set by the scene from the catalogue.
struct DataManagerContent {
    std::vector<std::shared_ptr<const TopicSt>> listTopicSbsSt;        // "Shape by Shape" topics
    std::vector<std::shared_ptr<const TopicSt>> listTopicHsSt;         // "Hidden Shape" topics
    std::vector<std::shared_ptr<const TopicSt>> listTopicSpecialSt;    // "Special Mode" topics
    std::vector<std::shared_ptr<const FrameSt>> listSquareFrameSt;     // square frames by index
    std::vector<std::shared_ptr<const FrameSt>> listRectangleFrameSt;  // wide frames by index
    std::vector<std::shared_ptr<const MissionSt>> listMissionSt;       // missions by frame index
};

class DataManager : public Engine::NeverCloned<DataManager> {
public:
    using TopicList = std::vector<std::shared_ptr<const TopicSt>>;
    using FrameList = std::vector<std::shared_ptr<const FrameSt>>;
    using MissionList = std::vector<std::shared_ptr<const MissionSt>>;

    /// The content lists are scene data.
    explicit DataManager(DataManagerContent content = {});

    /// The DataManager that ran its first frame first (absent before that and once destroyed).
    static DataManager* instance() { return s_instance.Get(); }

    /// The progress record in memory; its lists are shared, append to them in place.
    ItemStorage& LocalStorage() { return m_localStorage; }
    /// Replaces the progress record in memory.
    void SetLocalStorage(ItemStorage storage) { m_localStorage = std::move(storage); }
    /// The settings record in memory.
    ::SettingStorage& SettingStorage() { return m_settingStorage; }
    /// Replaces the settings record in memory.
    void SetSettingStorage(::SettingStorage storage) { m_settingStorage = std::move(storage); }

    /// Loads the record stored under key ("STORAGE PICTURE" or "STORAGE SETTING"); nothing
    /// stored writes the in-memory record first and reads it back.
    void GetItem(std::string_view key);
    /// Writes the in-memory record of key to the preferences store and commits it.
    void SaveItem(std::string_view key);
    /// Chooses a frame and saves the settings record.
    void ChangeFrame(int id);
    /// Shows the sound object when sound is on, hides it (muting everything) when off.
    void SetMuteSound();

    /// Topics of "Shape by Shape".
    const TopicList& ListTopicSbsSt() const { return listTopicSbsSt; }
    /// Topics of "Hidden Shape".
    const TopicList& ListTopicHsSt() const { return listTopicHsSt; }
    /// Topics of "Special Mode".
    const TopicList& ListTopicSpecialSt() const { return listTopicSpecialSt; }
    /// Square frames by frame index.
    const FrameList& ListSquareFrameSt() const { return listSquareFrameSt; }
    /// Wide frames by frame index.
    const FrameList& ListRectangleFrameSt() const { return listRectangleFrameSt; }
    /// Missions by frame index.
    const MissionList& ListMissionSt() const { return listMissionSt; }
    /// The "ObjectData" asset held since the first frame (null before, or when it is missing).
    const ObjectData* objectData() const { return m_objectData.get(); }
    /// The topic chosen last, or null before the first choice.
    const std::shared_ptr<const TopicSt>& CurTopicSt() const { return m_curTopicSt; }
    /// Sets the topic chosen last.
    void SetCurTopicSt(std::shared_ptr<const TopicSt> topic) { m_curTopicSt = std::move(topic); }

    void Start() override;
    void OnDestroy() override;

private:
    static inline Engine::ObjectRef<DataManager> s_instance;

    template <class Record>
    void LoadRecord(std::string_view key, Record& record);
    // Copies a stored record that did not read whole into "damaged/". Without a copy, a record
    // that did not read at all is not saved over in this run; a partly read one still is, so
    // the child's new progress is kept.
    enum class Damage { Unreadable, PartlyRead };
    void KeepDamaged(std::string_view key, std::string_view text, Damage damage);
    void CompleteFirstRun();

    ItemStorage m_localStorage;
    ::SettingStorage m_settingStorage;
    bool m_loaded = false;
    std::set<std::string, std::less<>> m_keepStored;  // keys whose stored form must stay

    TopicList listTopicSbsSt;
    TopicList listTopicHsSt;
    TopicList listTopicSpecialSt;
    FrameList listSquareFrameSt;
    FrameList listRectangleFrameSt;
    MissionList listMissionSt;
    std::shared_ptr<const ObjectData> m_objectData;
    std::shared_ptr<const TopicSt> m_curTopicSt;
};
