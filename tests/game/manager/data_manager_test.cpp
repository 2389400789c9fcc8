/*
 * Runs a DataManager against a real preference store in a temporary folder and checks what it
 * loads, repairs and writes back. A typical test puts a record on disk, creates the managers,
 * steps one frame so that the records are loaded, changes or destroys the manager, and reads the
 * store again from disk. Progress and settings are separate records under separate keys, so
 * several tests change one and check that the other stays as it was. The later tests plant values
 * that cannot be read and follow them into the log, the folder of damaged copies and the next
 * save.
 */
#include "game/manager/data_manager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/log_capture.h"
#include "engine/io/json_record.h"
#include "engine/io/player_prefs.h"
#include "game/manager/sound_manager.h"
#include "tests/engine/io/temp_data_folder.h"

namespace {

// The keys are spelled out as stored on a device. If the manager read other keys, existing records
// would no longer be found, and these tests would fail.
constexpr const char* kProgress = "STORAGE PICTURE";
constexpr const char* kSettings = "STORAGE SETTING";

// Index of the first captured line from `from` on that starts with prefix, or -1.
int LineStartingWith(const Engine::LogCapture& log, const std::string& prefix, int from = 0) {
    const auto lines = log.Lines();
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        // Searching backwards from position 0 can match only at position 0, so this is a plain
        // "starts with" test. A line that has the prefix further in does not count.
        if (lines[static_cast<std::size_t>(i)].text.rfind(prefix, 0) == 0) return i;
    }
    return -1;
}

// Members are destroyed in reverse order, so the harness goes before the folder. Anything saved
// while the scene is torn down still lands in the temporary folder.
class DataManagerTest : public ::testing::Test {
protected:
    // Must run before the manager's first frame, because the stored record is read then. A failed
    // ASSERT returns from this helper only; the calling test goes on.
    static void Store(const char* key, const std::string& text) {
        Engine::PlayerPrefs::SetString(key, text);
        ASSERT_TRUE(Engine::PlayerPrefs::Save());
    }

    // Reads the store again from disk, as the next run would.
    static std::string StoredOnDisk(const char* key) {
        // Dropping the values held in memory forces the read to come from the file. Without it, a
        // value that was set but never saved would look stored. Unsaved changes are lost by this
        // call.
        Engine::PlayerPrefs::Discard();
        return Engine::PlayerPrefs::GetString(key);
    }

    // Returns before either object has run a frame, so callers step the harness before they look
    // at loaded data. The frame entries are default-built, as these tests depend only on how many
    // there are. Each call replaces the sound pointer, so a looping test destroys the earlier pair
    // first.
    DataManager* Create(int squareFrames = 3) {
        DataManagerContent content;
        for (int i = 0; i < squareFrames; ++i) {
            content.listSquareFrameSt.push_back(std::make_shared<FrameSt>());
        }
        sound = Engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        return Engine::GameObject::Create("DataManager")->AddComponent<DataManager>(content);
    }

    Engine::Testing::TempDataFolder folder;
    Engine::Harness harness;
    SoundManager* sound = nullptr;
};

TEST_F(DataManagerTest, InstanceIsClaimedOnTheFirstFrameNotOnCreation) {
    DataManager* data = Create();
    // Code that runs between creation and the first frame cannot reach the manager through
    // instance().
    EXPECT_EQ(DataManager::instance(), nullptr);
    harness.StepFrame();
    EXPECT_EQ(DataManager::instance(), data);
}

TEST_F(DataManagerTest, SaveItem_LogsTheTextAndCommitsItToDisk) {
    DataManager* data = Create();
    harness.StepFrame();
    data->LocalStorage().SbsItems().push_back("owl");
    data->SaveItem(kProgress);
    // The store was empty, so the frame flags come from the content: three square frames give
    // three flags, with the first unlocked. The whole text is compared, so a change in field order
    // fails here too.
    const std::string expected =
        R"({"sbsItems":["owl"],"hsItems":[],"specialItems":[],"frames":[true,false,false],)"
        R"("removeAds":false,"normalPack":false,"premiumPack":false})";
    EXPECT_TRUE(harness.Log().Contains("Save: " + expected));
    EXPECT_EQ(StoredOnDisk(kProgress), expected);
}

TEST_F(DataManagerTest, ChangeFrame_SavesOnlyTheSettings) {
    Store(kProgress, R"({"sbsItems":["cat"],"frames":[true,true,false]})");
    DataManager* data = Create();
    harness.StepFrame();
    // Changed in memory only. If ChangeFrame also saved the progress, "owl" would show up in the
    // stored text checked below. The stored text also lacks several fields, so loading must not
    // have rewritten it either.
    data->LocalStorage().SbsItems().push_back("owl");
    data->ChangeFrame(2);
    EXPECT_EQ(StoredOnDisk(kSettings),
              R"({"idxFrameChoosed":2,"muteSound":false,"privacy":false})");
    EXPECT_EQ(StoredOnDisk(kProgress), R"({"sbsItems":["cat"],"frames":[true,true,false]})");
}

TEST_F(DataManagerTest, StoredFrameFlags_AreKeptAndShortListsGetLockedFramesAdded) {
    struct Case {
        std::vector<bool> stored, loaded;
    };
    // Stored flags win over the defaults, even when frame 0 is stored as locked. Only missing
    // entries are added, as locked: one stored flag with three frames in the content becomes three
    // flags. A list longer than the content, five flags here, is not cut.
    const std::vector<Case> cases = {
        {{false, true, false}, {false, true, false}},
        {{false}, {false, false, false}},
        {{true, true}, {true, true, false}},
        {{true, false, true, false, true}, {true, false, true, false, true}},
    };
    for (const Case& c : cases) {
        ItemStorage record;
        record.SetFrames(c.stored);
        Store(kProgress, Engine::ToJson(record));
        DataManager* data = Create(3);
        harness.StepFrame();
        EXPECT_EQ(data->LocalStorage().Frames(), c.loaded);
        // Both objects go before the next round, or Create would add a second pair beside them.
        // Destroying the manager saves its record, which the next Store call then overwrites.
        Engine::DestroyImmediate(data->gameObject());
        Engine::DestroyImmediate(sound->gameObject());
    }
    // This warning comes from the second case, where one flag is stored for three frames.
    EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Warning, "cover 1 of 3 frames"));
}

TEST_F(DataManagerTest, StoredChosenFrameBeyondTheContent_FallsBackToFrameZero) {
    // With three frames the valid indexes are 0 to 2, so 7 lies above the range and -3 below it.
    // Both fall back to 0.
    for (int stored : {7, -3}) {
        Store(kSettings, R"({"idxFrameChoosed":)" + std::to_string(stored) + "}");
        DataManager* data = Create(3);
        harness.StepFrame();
        EXPECT_EQ(data->SettingStorage().IdxFrameChoosed(), 0) << stored;
        Engine::DestroyImmediate(data->gameObject());
        Engine::DestroyImmediate(sound->gameObject());
    }
    // 2 is the last valid index, so it has to survive. A check that is off by one would turn it
    // into 0.
    Store(kSettings, R"({"idxFrameChoosed":2})");
    DataManager* data = Create(3);
    harness.StepFrame();
    EXPECT_EQ(data->SettingStorage().IdxFrameChoosed(), 2);
}

TEST_F(DataManagerTest, Destruction_SavesProgressThenSettings) {
    DataManager* data = Create();
    harness.StepFrame();
    data->LocalStorage().HsItems().push_back("sea");
    data->SettingStorage().SetMuteSound(true);
    // Lines logged so far are left out of the searches below, so a Save line from before the
    // destruction cannot satisfy them.
    const int before = static_cast<int>(harness.Log().Lines().size());
    Engine::DestroyImmediate(data->gameObject());
    const int progress = LineStartingWith(harness.Log(), R"(Save: {"sbsItems")", before);
    const int settings = LineStartingWith(harness.Log(), R"(Save: {"idxFrameChoosed")", before);
    // This also fails when no progress line was found, because -1 is less than any line count. The
    // next check can therefore rely on a real index.
    EXPECT_GE(progress, before);
    EXPECT_GT(settings, progress);
    EXPECT_NE(StoredOnDisk(kProgress).find(R"("hsItems":["sea"])"), std::string::npos);
    EXPECT_NE(StoredOnDisk(kSettings).find(R"("muteSound":true)"), std::string::npos);
}

// Until its first frame the manager has not loaded the stored records and holds only defaults.
// Saving on destruction at that point would replace the player's completed pictures with an empty
// list.
TEST_F(DataManagerTest, DestroyedBeforeItsFirstFrame_LeavesStoredProgressAlone) {
    const std::string progress = R"({"sbsItems":["owl","cat"],"frames":[true,true,true]})";
    Store(kProgress, progress);
    DataManager* data = Create();
    Engine::DestroyImmediate(data->gameObject());
    // The frame is stepped after the destruction so that work left over for a later frame would
    // also show up in the store.
    harness.StepFrame();
    EXPECT_EQ(StoredOnDisk(kProgress), progress);
    EXPECT_EQ(StoredOnDisk(kSettings), "");
}

TEST_F(DataManagerTest, SetMuteSound_HidesAndShowsTheSoundObject) {
    DataManager* data = Create();
    harness.StepFrame();
    EXPECT_TRUE(sound->gameObject()->ActiveSelf());
    // The setter changes the record and SetMuteSound, which takes no argument, then applies the
    // recorded value to the sound object. Both steps are needed, in this order.
    data->SettingStorage().SetMuteSound(true);
    data->SetMuteSound();
    EXPECT_FALSE(sound->gameObject()->ActiveSelf());
    data->SettingStorage().SetMuteSound(false);
    data->SetMuteSound();
    EXPECT_TRUE(sound->gameObject()->ActiveSelf());
}

TEST_F(DataManagerTest, WithoutASoundManager_MuteSwitchIsLoggedAndSkipped) {
    // No content is passed either, so there are no square frames to add flags for and the flag
    // list stays empty. The chosen index still becomes 0, although no frame stands behind it.
    auto* data = Engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Warning, "no SoundManager"));
    EXPECT_EQ(data->SettingStorage().IdxFrameChoosed(), 0);
    EXPECT_TRUE(data->LocalStorage().Frames().empty());
}

TEST_F(DataManagerTest, UnknownKey_IsRefusedWithoutTouchingTheStore) {
    DataManager* data = Create();
    harness.StepFrame();
    // Only the two record keys are accepted. The warning names the refused key, and no entry may
    // be created for it as a side effect.
    data->GetItem("Sbs Item");
    EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Warning, "Sbs Item"));
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("Sbs Item"));
}

}  // namespace

namespace {

// Writes a raw SQLite value under key, the way an older build or a tool might have left it.
void StoreRaw(const std::filesystem::path& folder, const char* key, const char* sqlValue) {
    // The store is closed first so that this separate connection has the file to itself. The next
    // use of the preferences then reads what was written here.
    Engine::PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps an integer as an integer and NULL as
    // NULL instead of converting them to text. The table is created only if absent, which lets
    // this run on an untouched folder. sqlValue is pasted in as SQL, so a text value must bring
    // its own quotes.
    const std::string sql = std::string("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY ") +
                            "NOT NULL, value); INSERT OR REPLACE INTO prefs VALUES ('" + key +
                            "', " + sqlValue + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

std::vector<std::string> DamagedCopies(const std::filesystem::path& folder) {
    std::vector<std::string> texts;
    std::error_code ec;
    // With an error code given, a missing folder yields an empty range instead of an exception, so
    // "no copies made" comes back as an empty list. Directory order is not fixed; callers expect
    // one file at most.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "damaged", ec)) {
        std::ifstream in(entry.path());
        texts.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return texts;
}

}  // namespace

TEST_F(DataManagerTest, AnUnusableStoredRecordIsLoggedCopiedAndReplacedByDefaults) {
    struct Case {
        const char* sqlValue;
        const char* copy;
        const char* why;
    };
    // The copy holds the value as text, so the integer 42 is kept as "42". In the last case the
    // single quotes belong to the SQL literal and are not part of the stored text, which is JSON
    // cut off inside its list.
    const Case cases[] = {
        {"42", "42", "is stored as an integer"},
        {"NULL", "NULL", "is stored as NULL"},
        {"'{\"sbsItems\":[\"owl\"'", R"({"sbsItems":["owl")", "cannot be read"},
    };
    for (const Case& c : cases) {
        // Copies from the previous case are removed, because the check below expects exactly one
        // file.
        std::filesystem::remove_all(folder.Path() / "damaged");
        StoreRaw(folder.Path(), kProgress, c.sqlValue);
        DataManager* data = Create();
        harness.StepFrame();
        EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Error, c.why)) << c.sqlValue;
        EXPECT_EQ(DamagedCopies(folder.Path()), std::vector<std::string>{c.copy}) << c.sqlValue;
        EXPECT_TRUE(data->LocalStorage().SbsItems().empty()) << c.sqlValue;
        Engine::DestroyImmediate(data->gameObject());  // the copy is kept: saving is allowed
        Engine::DestroyImmediate(sound->gameObject());
        EXPECT_EQ(StoredOnDisk(kProgress).rfind(R"({"sbsItems":[])", 0), 0u) << c.sqlValue;
    }
}

TEST_F(DataManagerTest, AnUnusableRecordWithoutACopyIsNotOverwritten) {
    StoreRaw(folder.Path(), kProgress, "7");
    {
        std::ofstream blocker(folder.Path() / "damaged");  // a file where the folder should be
    }
    DataManager* data = Create();
    harness.StepFrame();
    // Here the copy could not be made, so the stored value is the only one left and the manager
    // must not write over it.
    EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Error, "is not overwritten in this run"));
    data->LocalStorage().SbsItems().push_back("owl");
    data->SaveItem(kSettings);  // the other record saves as usual
    // Destruction normally saves the progress. Here that save has to be held back even though the
    // record in memory now contains "owl".
    Engine::DestroyImmediate(data->gameObject());
    Engine::PlayerPrefs::Discard();
    const auto stored = Engine::PlayerPrefs::Entry(kProgress);
    ASSERT_TRUE(stored.has_value());
    // The type is checked as well as the value, since a text "7" would give the same value string.
    EXPECT_TRUE(stored->isInt);
    EXPECT_EQ(stored->value, "7");
    EXPECT_NE(Engine::PlayerPrefs::GetString(kSettings), "");
}

// One value of the wrong type costs that value only: the completed pictures stay, on screen
// and in the store written at quit, and the stored text is copied aside for a look.
TEST_F(DataManagerTest, AStoredRecordWithAWrongTypedFieldKeepsEveryFieldThatReads) {
    struct Case {
        const char* key;
        const char* stored;
        const char* logged;
        const char* savedPrefix;
    };
    // Each case names a part of the logged error and the start of the record saved afterwards. A
    // bad flag in "frames" turns false in place, so [true,1,true] becomes [true,false,true] and
    // later flags keep their positions. A bad entry in "sbsItems" is dropped instead, leaving only
    // "owl". An unreadable list of frames gets the defaults, and an unreadable or out-of-range
    // index ends up as frame 0.
    const Case cases[] = {
        {kProgress, R"({"sbsItems":["owl"],"hsItems":["cat"],"removeAds":"no"})",
         "\"removeAds\": expected a boolean", R"({"sbsItems":["owl"],"hsItems":["cat"],)"},
        {kProgress, R"({"sbsItems":["owl"],"frames":"oops"})", "\"frames\": expected an array",
         R"({"sbsItems":["owl"],"hsItems":[],"specialItems":[],"frames":[true,false,false],)"},
        {kProgress, R"({"sbsItems":["owl"],"frames":[true,1,true]})", "\"frames\" element 1",
         R"({"sbsItems":["owl"],"hsItems":[],"specialItems":[],"frames":[true,false,true],)"},
        {kProgress, R"({"sbsItems":[3,"owl",true]})", "\"sbsItems\" element 0",
         R"({"sbsItems":["owl"],"hsItems":[])"},
        {kSettings, R"({"idxFrameChoosed":"2","muteSound":true})",
         "\"idxFrameChoosed\": expected an integer",
         R"({"idxFrameChoosed":0,"muteSound":true,"privacy":false})"},
        {kSettings, R"({"idxFrameChoosed":1e300,"muteSound":true})", "is out of range",
         R"({"idxFrameChoosed":0,"muteSound":true,"privacy":false})"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder.Path() / "damaged");
        // The cases use different keys, so the record left by the previous case has to go.
        // Otherwise it would be loaded along with this one.
        Engine::PlayerPrefs::DeleteAll();
        Store(c.key, c.stored);
        DataManager* data = Create();
        harness.StepFrame();
        EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Error, c.logged)) << c.stored;
        EXPECT_EQ(DamagedCopies(folder.Path()), std::vector<std::string>{c.stored}) << c.stored;
        Engine::DestroyImmediate(data->gameObject());
        Engine::DestroyImmediate(sound->gameObject());
        EXPECT_EQ(StoredOnDisk(c.key).rfind(c.savedPrefix, 0), 0u)
            << c.stored << " -> " << StoredOnDisk(c.key);
    }
}
