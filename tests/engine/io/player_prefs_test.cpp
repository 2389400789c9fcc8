/*
 * Runs the preferences store against real SQLite files and checks what survives saving, closing,
 * killed processes, damage, locks and failed opens. Each test first sets up a temporary data
 * folder, then changes values through static calls, ends with Save, Close or Discard, and reads
 * back. Close writes pending changes and the next access opens the file again, while Discard drops
 * them. The store is shared by the whole process, so a test that alters the open wait, the
 * read-only state or the folder has to put it back. Helpers reach the file around the store,
 * through SQLite or the file system, to inspect or spoil it.
 */
#include "engine/io/player_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/log_capture.h"
#include "engine/core/main_thread.h"
#include "temp_data_folder.h"

using namespace Engine;

namespace {

// Asks through a connection of its own. WAL mode is recorded in the database file, so a new
// connection reports it; a failed open gives an empty string.
std::string JournalMode(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string mode;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA journal_mode",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0];
                // Any other result would make sqlite3_exec stop with an abort error.
                return 0;
            },
            &mode, nullptr);
    }
    // Closed on both paths, because SQLite usually hands out a handle even when opening fails;
    // closing a null one does nothing.
    sqlite3_close(db);
    return mode;
}

// Replaces the whole file with text that lacks the SQLite header, so SQLite refuses it as a
// database.
void WriteGarbage(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "this is not an SQLite database, just some bytes that were left here";
}

// Matches by prefix because the rest of the name is not fixed here. Only the folder itself is
// searched, not its subfolders.
std::vector<std::filesystem::path> DamagedFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

}  // namespace

TEST(PlayerPrefs, SavedValuesSurviveReopenInWalMode) {
    Testing::TempDataFolder temp;
    PlayerPrefs::SetInt("NO_ADS", 1);
    PlayerPrefs::SetInt("show_ads_count", -42);
    PlayerPrefs::SetString("STORAGE SETTING", R"({"idxFrameChoosed":0})");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();

    // Looked up while the store is closed; the GetInt below opens it again and so reads from the
    // file, not from memory.
    EXPECT_EQ(JournalMode(temp.Path() / "prefs.sqlite"), "wal");
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("show_ads_count"), -42);
    EXPECT_EQ(PlayerPrefs::GetString("STORAGE SETTING"), R"({"idxFrameChoosed":0})");
    EXPECT_TRUE(PlayerPrefs::HasKey("NO_ADS"));
}

TEST(PlayerPrefs, AStoreTouchedOffTheMainThreadIsAProgrammerError) {
    // This style runs the test program anew for the dying child instead of continuing from a bare
    // fork, which matters because the statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Testing::TempDataFolder temp;
    MainThread::BindToCurrentThread();
    // Death is required in debug builds only; with NDEBUG the statement simply runs here and its
    // write goes through. The parentheses are escaped because the text is a regular expression.
    EXPECT_DEBUG_DEATH(std::thread([] { PlayerPrefs::SetInt("NO_ADS", 1); }).join(),
                       "the preferences store \\(Engine::PlayerPrefs\\) was used off the main "
                       "thread");
    // In a debug build the death happened in a child process, so the store in this one still works
    // on the bound thread.
    PlayerPrefs::SetInt("NO_ADS", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS"), 1);
}

TEST(PlayerPrefs, DefaultsForMissingKeysAndForTheOtherKind) {
    Testing::TempDataFolder temp;
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    PlayerPrefs::SetString("text", "12");
    PlayerPrefs::SetInt("number", 12);
    // Kinds are never converted: the text "12" does not read as the number 12, nor the number as
    // text, and the caller's default comes back.
    EXPECT_EQ(PlayerPrefs::GetInt("text", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("number", "d"), "d");
    PlayerPrefs::SetInt("text", 3);  // a set replaces the kind too
    EXPECT_EQ(PlayerPrefs::GetInt("text"), 3);
}

TEST(PlayerPrefs, UnsavedChangesAreReadAtOnceButNotStored) {
    Testing::TempDataFolder temp;
    PlayerPrefs::SetInt("kept", 1);
    PlayerPrefs::SetInt("gone", 2);
    ASSERT_TRUE(PlayerPrefs::Save());

    // One change of each sort is left pending, an overwrite, a deletion and a new key, so that
    // Discard has to undo all three.
    PlayerPrefs::SetInt("kept", 10);
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::SetString("new", "x");
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 10);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_TRUE(PlayerPrefs::HasKey("new"));

    PlayerPrefs::Discard();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("gone"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("new"));
}

TEST(PlayerPrefs, DeleteKeyAndDeleteAllAreStoredBySave) {
    Testing::TempDataFolder temp;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("a");
    // No Save comes before this, so the deletion reaches the file through Close alone.
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("after", 4);  // a set after DeleteAll survives it
    // Answered from the pending changes, as nothing has been written since DeleteAll.
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::Close();
    // The store was closed, so this list comes from the file: the single entry shows that the
    // deletion was applied before the later set and did not erase it.
    const auto entries = PlayerPrefs::Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "after");
    EXPECT_EQ(entries[0].value, "4");
}

TEST(PlayerPrefs, ValuesStoredExactlyAsGivenAndListedSorted) {
    Testing::TempDataFolder temp;
    // The explicit length carries the string past its NUL byte, and \xFF is not valid UTF-8. Code
    // that took the value for a C string or for clean text would alter it.
    const std::string odd("tab\there\nnew line \"quoted\" \xFF\x00 end", 32);
    PlayerPrefs::SetString("z key", odd);
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetInt("count", 2147483647);
    PlayerPrefs::Close();

    const auto entries = PlayerPrefs::Entries();
    // Entries come sorted by key, not in the order they were set: "z key" went in first and is
    // listed last.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "count");
    EXPECT_EQ(entries[0].value, "2147483647");
    EXPECT_TRUE(entries[0].isInt);
    EXPECT_EQ(entries[1].key, "empty");
    // An empty string is a stored value, distinct from a missing key.
    EXPECT_EQ(entries[1].value, "");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(entries[2].key, "z key");
    EXPECT_EQ(entries[2].value, odd);
    EXPECT_FALSE(entries[2].isInt);
}

TEST(PlayerPrefs, DamagedFileIsKeptAsideAndReplacedByAFreshOne) {
    Testing::TempDataFolder temp;
    WriteGarbage(temp.Path() / "prefs.sqlite");

    // Capturing starts before the first access, because that access opens the file and logs the
    // damage.
    LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS", 5), 5);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "damaged database moved to"));
    const auto damaged = DamagedFiles(temp.Path());
    ASSERT_EQ(damaged.size(), 1u);
    std::ifstream kept(damaged[0], std::ios::binary);
    std::string keptText((std::istreambuf_iterator<char>(kept)), {});
    // The first 12 bytes show that the old content was moved, not rewritten.
    EXPECT_EQ(keptText.substr(0, 12), "this is not ");

    PlayerPrefs::SetInt("NO_ADS", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS"), 1);
}

TEST(PlayerPrefs, CorruptedPagesAreDetectedOnOpen) {
    Testing::TempDataFolder temp;
    // 200 values of 300 bytes make at least 60000 bytes, enough to spread the table over many
    // pages.
    for (int i = 0; i < 200; ++i) {
        PlayerPrefs::SetString("key" + std::to_string(i), std::string(300, 'a' + i % 26));
    }
    PlayerPrefs::Close();
    const auto file = temp.Path() / "prefs.sqlite";
    // The scribble covers bytes 8192 to 12287, so a file above 16384 bytes is overwritten in its
    // middle and not merely made longer.
    ASSERT_GT(std::filesystem::file_size(file), 16384u);
    {
        // Scribble over the middle of the file, past the header page.
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(8192);
        out << std::string(4096, '\x5A');
    }
    LogCapture capture;
    (void)PlayerPrefs::HasKey("key1");
    // The header page is still intact, so the store must look further than the header to notice,
    // even when asked for a single key.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "damaged database moved to"));
    EXPECT_EQ(DamagedFiles(temp.Path()).size(), 1u);
    PlayerPrefs::SetInt("fresh", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
}

TEST(PlayerPrefs, ChildKilledBeforeSaveLeavesOldValues) {
    Testing::TempDataFolder temp;
    PlayerPrefs::SetString("STORAGE PICTURE", "old");
    // Closed before the fork because an SQLite connection must not be carried into a child
    // process; parent and child each open their own.
    PlayerPrefs::Close();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayerPrefs::SetString("STORAGE PICTURE", "new");
        PlayerPrefs::SetInt("show_ads_count", 9);
        ::_exit(0);  // dies without saving
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the child left through _exit and did not crash earlier, which would leave the
    // old values in place for the wrong reason.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(PlayerPrefs::GetString("STORAGE PICTURE"), "old");
    EXPECT_FALSE(PlayerPrefs::HasKey("show_ads_count"));
}

TEST(PlayerPrefs, ChildKilledDuringSavesNeverLeavesAHalfWrittenSet) {
    Testing::TempDataFolder temp;
    constexpr int kKeys = 8;
    // Leaves no open connection for the child to inherit.
    PlayerPrefs::Close();
    // The child reports through this pipe that saves have completed, so the kill cannot come
    // before there is something to read.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Runs until killed. Every value of a round carries its number, so values from two rounds
        // can be told apart: round 3 stores "3:" followed by 2000 times 'd'.
        for (int round = 1;; ++round) {
            for (int k = 0; k < kKeys; ++k) {
                PlayerPrefs::SetString(
                    "k" + std::to_string(k),
                    std::to_string(round) + ":" + std::string(2000, 'a' + round % 26));
            }
            PlayerPrefs::SetInt("round", round);
            PlayerPrefs::Save();
            // Sent after the third Save has returned, so at least round 3 is stored. The odd cast
            // quiets the warning about an unused result.
            if (round == 3) (void)!::write(ready[1], "r", 1);
        }
    }
    char byte = 0;
    // Blocks until the child has three rounds behind it; the short sleep that follows lets the
    // kill fall somewhere in a later one.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::usleep(5000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    // The stored round number decides what all eight keys must hold. One key from another round
    // would mean that a save was applied in part.
    const int round = PlayerPrefs::GetInt("round", -1);
    ASSERT_GE(round, 3);
    const std::string expected = std::to_string(round) + ":" + std::string(2000, 'a' + round % 26);
    for (int k = 0; k < kKeys; ++k) {
        EXPECT_EQ(PlayerPrefs::GetString("k" + std::to_string(k)), expected) << "key " << k;
    }
    // A write cut off by the kill must be recovered on opening and not be mistaken for damage.
    EXPECT_TRUE(DamagedFiles(temp.Path()).empty());
}

TEST(PlayerPrefs, SwitchingDataFolderSavesToTheOldOneAndReadsTheNewOne) {
    Testing::TempDataFolder first;
    const auto second = first.Path() / "second";
    PlayerPrefs::SetInt("where", 1);  // pending, not saved yet
    // The pending value belongs to the folder it was set in, so it has to be written there and
    // must not follow to the new one.
    DataFolder::SetOverride(second);
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    PlayerPrefs::SetInt("where", 2);
    // Switching back writes the pending 2 to the second folder; the first still holds 1, so the
    // two stores stay apart.
    DataFolder::SetOverride(first.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 1);
    DataFolder::SetOverride(second);
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 2);
}

namespace {

// Another connection that holds the database locked for `holdMs`, as a second process would.
class LockHolder {
public:
    // The store must be closed first, or its own connection could keep this one from getting the
    // lock. The lock is taken before the constructor returns, so the caller meets it at once.
    LockHolder(const std::filesystem::path& file, int holdMs) {
        sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // In WAL mode an exclusive transaction alone still lets others read; exclusive locking
        // mode keeps readers out as well. The inserted row later shows whether the transaction was
        // undone.
        sqlite3_exec(m_db,
                     "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                     "INSERT OR REPLACE INTO prefs (key, value) VALUES ('holder', 1);",
                     nullptr, nullptr, nullptr);
        // From here on only this thread uses the connection. Closing it after the rollback gives
        // up the lock, which exclusive locking mode would otherwise keep.
        m_thread = std::thread([this, holdMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
        });
    }
    // Waits for the release. The thread uses this object's members, and destroying a thread that
    // is not joined would end the program.
    ~LockHolder() { m_thread.join(); }

private:
    sqlite3* m_db = nullptr;
    std::thread m_thread;
};

// Puts a directory where the database file is, so opening it fails until Restore.
class UnopenableDatabase {
public:
    // The file must exist and the store be closed. It is set aside by renaming, so its values can
    // come back unchanged.
    explicit UnopenableDatabase(std::filesystem::path file) : m_file(std::move(file)) {
        std::filesystem::rename(m_file, m_file.string() + ".away");
        std::filesystem::create_directory(m_file);
    }
    // The directory goes first, because a file cannot be renamed onto a directory. Removing works
    // only while it is empty.
    void Restore() {
        std::filesystem::remove(m_file);
        std::filesystem::rename(m_file.string() + ".away", m_file);
    }

private:
    std::filesystem::path m_file;
};

}  // namespace

TEST(PlayerPrefs, AnOpenThatMeetsALockRetriesAndReadsTheStoredValues) {
    Testing::TempDataFolder temp;
    PlayerPrefs::SetString("STORAGE PICTURE", "progress");
    PlayerPrefs::Close();
    LogCapture capture;
    {
        // The read below starts while the lock is held for 2500 ms, so it has to wait and try
        // again within the one call to return the stored value.
        LockHolder holder(temp.Path() / "prefs.sqlite", 2500);
        EXPECT_EQ(PlayerPrefs::GetString("STORAGE PICTURE"), "progress");
    }
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "cannot open the database yet; retrying"));
    EXPECT_FALSE(PlayerPrefs::HasKey("holder"));  // its transaction was rolled back
}

TEST(PlayerPrefs, ValuesLookedUpBeforeTheDatabaseCouldBeReadNeverReplaceStoredOnes) {
    Testing::TempDataFolder temp;
    PlayerPrefs::SetString("STORAGE PICTURE", "progress");
    PlayerPrefs::SetInt("NO_ADS", 1);
    PlayerPrefs::Close();
    // A short wait keeps the failing open quick. The setting is shared by later tests and is set
    // to 5000 ms further down.
    PlayerPrefs::SetOpenWait(std::chrono::milliseconds(50));
    UnopenableDatabase database(temp.Path() / "prefs.sqlite");

    LogCapture capture;
    // What a starting game does: reads (gets defaults), writes its defaults, saves.
    EXPECT_EQ(PlayerPrefs::GetString("STORAGE PICTURE"), "");
    PlayerPrefs::SetString("STORAGE PICTURE", "defaults");
    PlayerPrefs::SetInt("NO_ADS", 0);
    PlayerPrefs::SetInt("first_run", 1);  // not stored before: nothing to protect
    // A failed save keeps the changes pending; the save after Restore works on the same ones.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot open"));

    database.Restore();
    // The save succeeds although two keys are held back: "first_run" is written, while the other
    // two had stored values that the game never saw.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "not writing \"STORAGE PICTURE\""));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "not writing \"NO_ADS\""));
    // Now read for real, a key can be written again.
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS"), 1);
    // Accepted this time, because the read just above returned the stored 1 and the new value
    // therefore replaces something known.
    PlayerPrefs::SetInt("NO_ADS", 2);
    PlayerPrefs::SetString("STORAGE PICTURE", "blind again");  // never read since: refused
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetOpenWait(std::chrono::milliseconds(5000));

    // Drops what is held in memory, so the reads below show what the file really contains.
    PlayerPrefs::Discard();
    EXPECT_EQ(PlayerPrefs::GetString("STORAGE PICTURE"), "progress");
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("first_run"), 1);
}

TEST(PlayerPrefs, AReadOnlyStoreReadsButNeverWrites) {
    Testing::TempDataFolder temp;
    PlayerPrefs::SetInt("NO_ADS", 1);
    PlayerPrefs::Close();
    LogCapture capture;
    PlayerPrefs::SetReadOnly("another instance runs on this data folder");
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS"), 1);
    PlayerPrefs::SetInt("NO_ADS", 0);
    // The change stays readable in memory but is not stored. The second attempt fails in the same
    // way, yet the reason is logged only once.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(capture.Count("not saved: another instance runs on this data folder"), 1u);
    // Drops the pending 0, so the last read shows the stored 1.
    PlayerPrefs::Discard();
    PlayerPrefs::SetReadOnly("");
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS"), 1);
}

TEST(PlayerPrefs, AStoredNullIsListedAsNullAndKeptOnSave) {
    Testing::TempDataFolder temp;
    PlayerPrefs::SetInt("other", 1);
    PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((temp.Path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    // Written through a separate connection while the store is closed, to put a row in the table
    // with a null value.
    sqlite3_exec(db, "INSERT INTO prefs (key, value) VALUES ('STORAGE PICTURE', NULL)", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);

    // A null row gives an entry marked as null, a missing key gives no entry at all, and GetString
    // answers both with the default.
    const auto entry = PlayerPrefs::Entry("STORAGE PICTURE");
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(entry->isNull);
    EXPECT_EQ(PlayerPrefs::GetString("STORAGE PICTURE", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::Entry("absent").has_value());
    // Saving another key must leave the null row as it is.
    PlayerPrefs::SetInt("other", 2);
    PlayerPrefs::Close();
    EXPECT_TRUE(PlayerPrefs::Entry("STORAGE PICTURE")->isNull);
}

// An integer wider than an int (written by another tool) is read as absent, never cut to a
// different number, and it stays in the file.
TEST(PlayerPrefs, AStoredIntegerWiderThanAnIntReadsAsAbsent) {
    Testing::TempDataFolder temp;
    PlayerPrefs::SetInt("other", 1);
    PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((temp.Path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    // 4294967298 is 2^32 + 2 and would become 2 if cut to 32 bits; -2147483649 is one below the
    // smallest int and would turn into 2147483647. The third value is the largest int and must
    // still be read.
    sqlite3_exec(db,
                 "INSERT INTO prefs (key, value) VALUES ('show_ads_count', 4294967298), "
                 "('click_pim_ads_count', -2147483649), ('show_pim_ads_count', 2147483647)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetInt("show_ads_count", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("click_pim_ads_count", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("show_pim_ads_count", -1), 2147483647);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"show_ads_count\" holds 4294967298"));
    // Makes the store write once more, to show that a save does not touch the values it could not
    // read.
    PlayerPrefs::SetInt("other", 2);
    PlayerPrefs::Close();

    ASSERT_EQ(sqlite3_open((temp.Path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_int64 kept = 0;
    // SQLite hands each column to the callback as text, so the number is parsed at 64 bits to
    // compare it whole.
    sqlite3_exec(
        db, "SELECT value FROM prefs WHERE key = 'show_ads_count'",
        [](void* out, int, char** values, char**) {
            *static_cast<sqlite3_int64*>(out) = std::stoll(values[0]);
            return 0;
        },
        &kept, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(kept, 4294967298);
}

// A valid database whose "prefs" table is not ours is damaged for this store: it is moved
// aside whole, a fresh one is made and used, and nothing waits for it.
TEST(PlayerPrefs, AForeignPrefsTableIsMovedAsideAndAFreshStoreIsUsed) {
    // All four are valid SQLite but differ from the expected table: other column names, one column
    // too many, no primary key, and a view in place of a table.
    const char* tables[] = {
        "CREATE TABLE prefs (k TEXT, v TEXT); INSERT INTO prefs VALUES ('a', 'b')",
        "CREATE TABLE prefs (key TEXT PRIMARY KEY, value, extra INT)",
        "CREATE TABLE prefs (key TEXT, value)",
        "CREATE VIEW prefs AS SELECT 1 AS key, 2 AS value",
    };
    for (const char* sql : tables) {
        // A new folder for each shape, so that exactly one file set aside is expected every time.
        Testing::TempDataFolder temp;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((temp.Path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);

        LogCapture capture;
        PlayerPrefs::SetString("STORAGE PICTURE", "progress");
        EXPECT_TRUE(PlayerPrefs::Save()) << sql;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "damaged database moved to")) << sql;
        // A wrong table does not change by waiting, so it must not be treated like a lock.
        EXPECT_FALSE(capture.Contains("retrying")) << sql;
        EXPECT_EQ(DamagedFiles(temp.Path()).size(), 1u) << sql;
        PlayerPrefs::Discard();
        EXPECT_EQ(PlayerPrefs::GetString("STORAGE PICTURE"), "progress") << sql;
    }
}

// A data folder deeper than SQLite's path limit still keeps its values, in its own folder.
TEST(PlayerPrefs, ADataFolderWithAVeryLongPathStillSaves) {
    Testing::TempDataFolder temp;
    // Grows in parts of 60 characters, because a single file name of 600 would exceed the usual
    // limit of file systems.
    std::filesystem::path deep = temp.Path();
    while (deep.string().size() < 600) deep /= std::string(60, 'd');
    std::filesystem::create_directories(deep);
    DataFolder::SetOverride(deep);

    LogCapture capture;
    PlayerPrefs::SetString("STORAGE PICTURE", "progress");
    PlayerPrefs::SetInt("NO_ADS", 1);
    ASSERT_TRUE(PlayerPrefs::Save()) << capture.Text();
    PlayerPrefs::Close();
    // Looks for the file at the deep path itself, so a store that quietly saved somewhere else
    // would fail.
    EXPECT_TRUE(std::filesystem::is_regular_file(deep / "prefs.sqlite"));
    EXPECT_EQ(PlayerPrefs::GetString("STORAGE PICTURE"), "progress");
    PlayerPrefs::SetInt("NO_ADS", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Discard();
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS"), 2);
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "Preferences")) << capture.Text();
    // The override is shared by the whole process, so it goes back to the temporary folder before
    // that object is destroyed.
    DataFolder::SetOverride(temp.Path());
}

// What waiting cannot mend is not waited for, and is said once however often the game saves.
TEST(PlayerPrefs, AStoreThatCannotOpenSaysWhyOnceWithoutWaiting) {
    Testing::TempDataFolder temp;
    PlayerPrefs::SetInt("NO_ADS", 1);
    PlayerPrefs::Close();
    UnopenableDatabase database(temp.Path() / "prefs.sqlite");
    LogCapture capture;
    // The default of 0 differs from the stored 1, which shows that the file was not read.
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS", 0), 0);
    for (int save = 0; save < 3; ++save) {
        // A different value each time leaves every save with something to write.
        PlayerPrefs::SetInt("show_ads_count", save);
        EXPECT_FALSE(PlayerPrefs::Save());
    }
    EXPECT_FALSE(capture.Contains("retrying"));
    // One failed read and three failed saves together log the cause once, and the lost save once.
    EXPECT_EQ(capture.Count("open failed on"), 1u) << capture.Text();
    EXPECT_EQ(capture.Count("not saved, the database is not available"), 1u);
    database.Restore();
    // Drops the values set while the file was away; the next read opens the restored database and
    // finds the old 1.
    PlayerPrefs::Discard();
    EXPECT_EQ(PlayerPrefs::GetInt("NO_ADS"), 1);
}
