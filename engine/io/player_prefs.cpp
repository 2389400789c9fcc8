/*
 * Keeps the preferences as two layers in one process-wide Store: the values last read from or
 * committed to SQLite, and the changes waiting on top of them. The PlayerPrefs functions take the
 * Store's lock and hand over to it; lookups try the waiting changes first, then the stored values.
 * The first use opens the database and loads the whole table, and a save replays the waiting
 * changes in one transaction and merges them into the stored layer after the commit. If the open
 * fails the store goes on in memory, and a later save with changes tries again.
 */
#include "engine/io/player_prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/io/checked_number.h"
#include "engine/io/persistent_storage.h"
#include "engine/io/data_folder.h"
#include "engine/io/sqlite_short_path.h"

namespace Engine {
namespace {

// Shared by Store::Open and PlayerPrefs::FilePath, so both name the same file.
constexpr const char* kFileName = "prefs.sqlite";

// NULL stands for a stored NULL: kept as it is, read as neither an integer nor a string.
using Value = std::variant<int, std::string, std::monostate>;

// Busy: another connection holds a lock, which is normally brief and worth waiting for. Failed:
// anything else (no such folder, no permission, a path SQLite cannot take), which waiting does
// not mend.
enum class OpenResult { Ok, Damaged, Busy, Failed };

// Extended SQLite codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xFF gives 5, SQLITE_BUSY. Comparing the whole code would miss such variants.
bool IsBusyCode(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Needs the same masking, since RollBack passes an extended code: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xFF gives 11, SQLITE_CORRUPT.
bool IsDamageCode(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// UTC, so a change of time zone does not shift the names. The text has 15 characters, eight for
// the day, a dash and six for the time, which fits the buffer.
std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Moves the database and its log files aside under one new suffix, keeping them for a look.
std::filesystem::path MoveAside(const std::filesystem::path& path) {
    std::error_code error;
    std::string suffix = ".damaged-" + Timestamp();
    // Two moves within the same second would get the same name, so a taken one gains a counter:
    // the second file ends in "-1", the third in "-2".
    for (int n = 1; std::filesystem::exists(path.string() + suffix, error); ++n) {
        suffix = ".damaged-" + Timestamp() + "-" + std::to_string(n);
    }
    const std::filesystem::path aside = path.string() + suffix;
    std::filesystem::rename(path, aside, error);
    if (error) Log::Error("Preferences: cannot move " + path.string() + ": " + error.message());
    // The log files must leave with their database: a "-wal" file left under the old name would
    // lie beside the fresh database as if it were its log.
    for (const char* extra : {"-wal", "-shm"}) {
        const std::filesystem::path from = path.string() + extra;
        if (std::filesystem::exists(from, error)) {
            std::filesystem::rename(from, path.string() + extra + suffix, error);
        }
    }
    return aside;
}

// Owns one prepared statement and finalizes it on destruction. It cannot be copied, because two
// owners would finalize the same handle. As a local it is gone before its function returns, so a
// close that follows a failed step finds no open statement.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Reset(); }
    // Finalizes the statement held before, so an object can be prepared again. On failure SQLite
    // leaves the handle null, and Reset stays valid.
    bool Prepare(sqlite3* db, const char* sql) {
        Reset();
        return sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK;
    }
    void Reset() {
        if (m_stmt != nullptr) sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The state behind PlayerPrefs. Public methods that need the data call EnsureOpen first; the ones
// named "Opened" skip it, because EnsureOpen itself reaches them through Close. Waiting changes
// get to disk through Save, through Close with saving, or when the data folder changes.
class Store {
public:
    static Store& Instance() {
        SP_CHECK_MAIN_THREAD("the preferences store (Engine::PlayerPrefs)");
        static Store store;
        return store;
    }

    // Locked by the PlayerPrefs functions, not by the Store's own methods. It is not recursive, so
    // a Store method that locked it would deadlock.
    std::mutex mutex;

    // A waiting deletion is found in m_pending as an empty optional and returned as absent, which
    // hides the stored value. That early return also skips NoteRead, so reading back one's own
    // blind set does not make the key known.
    std::optional<Value> Find(std::string_view key) {
        EnsureOpen();
        const auto pending = m_pending.find(key);
        if (pending != m_pending.end()) return pending->second;
        NoteRead(key);
        if (m_clearAll) return std::nullopt;
        const auto stored = m_stored.find(key);
        if (stored == m_stored.end()) return std::nullopt;
        return stored->second;
    }

    // An empty value means delete. Only the last change of a key is kept: setting 1 and then 2
    // before a save writes one row, holding 2.
    void Set(std::string_view key, std::optional<Value> value) {
        EnsureOpen();
        if (!m_read) m_blind.emplace(key);
        const auto it = m_pending.find(key);
        if (it != m_pending.end()) {
            it->second = std::move(value);
            return;
        }
        m_pending.emplace(std::string(key), std::move(value));
    }

    void ClearAll() {
        EnsureOpen();
        // The stored values are hidden by the flag, not erased, so they stay in memory until the
        // deletion is committed. Changes set from here on land in m_pending and are applied after
        // the deletion.
        m_clearAll = true;
        m_pending.clear();
    }

    std::map<std::string, Value, std::less<>> View() {
        EnsureOpen();
        return ViewOpened();
    }

    // Lays the waiting changes over the stored values. Does not call EnsureOpen, so SaveOpened can
    // use it in the middle of a save.
    std::map<std::string, Value, std::less<>> ViewOpened() const {
        std::map<std::string, Value, std::less<>> view;
        if (!m_clearAll) view = m_stored;
        for (const auto& [key, value] : m_pending) {
            if (value) {
                view.insert_or_assign(key, *value);
            } else {
                view.erase(key);
            }
        }
        return view;
    }

    bool Save() {
        EnsureOpen();
        return SaveOpened();
    }

    void Close(bool save) {
        // A store that was never used has nothing to save, and is not opened just to be closed.
        if (save && m_loaded) SaveOpened();
        CloseDatabase();
        // Everything learned from this folder is forgotten, so that the next use starts from disk.
        // The read-only reason and the open wait are settings of the run and stay.
        m_stored.clear();
        m_pending.clear();
        m_blind.clear();
        m_refused.clear();
        m_logged.clear();
        m_clearAll = false;
        m_loaded = false;
        m_read = false;
    }

    void SetReadOnly(std::string reason) {
        m_readOnlyReason = std::move(reason);
        // A new reason is logged again at the next refused save, even if an earlier one already
        // was.
        m_readOnlyLogged = false;
    }

    void SetOpenWait(std::chrono::milliseconds wait) { m_openWait = wait; }

private:
    // A key looked up while the stored values could not be read got an answer that may be
    // wrong; once they are read, a lookup answers from them and the key is known again.
    void NoteRead(std::string_view key) {
        if (!m_read) {
            m_blind.emplace(key);
            return;
        }
        const auto blind = m_blind.find(key);
        if (blind != m_blind.end()) m_blind.erase(blind);
    }

    // Drops the pending changes of keys whose stored value was never read by the caller but
    // exists: writing them would replace stored data with values made from a wrong answer.
    void RefuseBlindWrites() {
        // Example: the database is locked, a lookup of "coins" answers 0 and the caller sets 1. At
        // the save the file opens and holds 500, so the 1 is dropped and 500 stays. A key with no
        // stored value loses nothing and is written, and after a delete-all there is no stored
        // value left to protect.
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            const bool blind = m_blind.count(it->first) != 0;
            if (!blind || m_clearAll || m_stored.count(it->first) == 0) {
                ++it;
                continue;
            }
            if (m_refused.insert(it->first).second) {
                Log::Error("Preferences: not writing \"" + it->first +
                           "\": it was set before its stored value could be read; the stored "
                           "value is kept");
            }
            it = m_pending.erase(it);
        }
    }

    // Must not call EnsureOpen: when the folder has changed, EnsureOpen calls Close, which calls
    // this, and the two would recurse without end.
    bool SaveOpened() {
        // With nothing to write the save succeeds, even on a read-only store or one whose database
        // is not open.
        if (m_pending.empty() && !m_clearAll) return true;
        if (!m_readOnlyReason.empty()) {
            if (!m_readOnlyLogged) {
                Log::Error("Preferences: not saved: " + m_readOnlyReason);
                m_readOnlyLogged = true;
            }
            return false;
        }
        // The retry does not wait, so a save during play does not sit through the whole
        // m_openWait. Open uses m_folder, so the changes go to the folder they were made for even
        // after a switch.
        if (m_db == nullptr && !Open(/*wait=*/false)) {
            LogOnce("Preferences: not saved, the database is not available");
            return false;
        }
        // Has to come after the open above, which is what fills m_stored with the values to
        // compare against.
        RefuseBlindWrites();
        if (m_pending.empty() && !m_clearAll) return true;
        if (WriteChanges()) return true;
        // A failure without damage keeps the changes in m_pending, and the next save tries them
        // again.
        if (!m_damaged) return false;
        // The file went bad under us: start a fresh one and write everything we know.
        const auto view = ViewOpened();
        // The view is taken before this call because Recreate clears m_stored. It already has
        // deletions and a delete-all applied, so the flag can be dropped and the whole view
        // becomes the new set of changes.
        Recreate();
        if (m_db == nullptr) return false;
        m_pending.clear();
        m_clearAll = false;
        for (const auto& [key, value] : view) m_pending.emplace(key, value);
        return WriteChanges();
    }

    void EnsureOpen() {
        // A switch of data folder (tests, --data-dir) closes the old store before use.
        if (m_loaded && DataFolder::Resolve() != m_folder) Close(/*save=*/true);
        if (m_loaded) return;
        // Set before the open and whatever its result: it means the first open was tried, not that
        // it worked. Otherwise each lookup on a locked database would wait all over again.
        m_loaded = true;
        m_folder = DataFolder::Resolve();
        Open(/*wait=*/true);
    }

    // Opens and reads the database. A lock held by another process is normally brief, so the
    // first open of a folder keeps trying for m_openWait while the database is busy; later
    // opens (at a save), and failures that waiting cannot mend, try once.
    bool Open(bool wait) {
        std::error_code error;
        std::filesystem::create_directories(m_folder, error);
        m_path = m_folder / kFileName;
        // The deadline is looked at before each pause, so the last attempt may start a little
        // after it. The pauses double up to a limit: 50, 100, 200, 400, then 500 ms.
        const auto deadline = std::chrono::steady_clock::now() + m_openWait;
        auto pause = std::chrono::milliseconds(50);
        int attempts = 1;
        OpenResult result = TryOpen();
        while (wait && result == OpenResult::Busy && std::chrono::steady_clock::now() < deadline) {
            if (attempts == 1) Log::Warning("Preferences: cannot open the database yet; retrying");
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(500));
            ++attempts;
            result = TryOpen();
        }
        if (result == OpenResult::Damaged) {
            Recreate();
            // A fresh database counts as read although it is empty: there are no stored values
            // left that a blind key could overwrite.
            m_read = m_db != nullptr;
            return m_read;
        }
        if (result != OpenResult::Ok) {
            LogOnce("Preferences: cannot open " + m_path.string() +
                    "; stored values are not read, and keys looked up or set meanwhile are "
                    "not written over stored ones");
            return false;
        }
        // After a good open the old failure lines are forgotten, so a failure later in the run is
        // logged again.
        m_logged.clear();
        if (attempts > 1) {
            Log::Info("Preferences: opened after " + std::to_string(attempts) + " attempts");
        }
        m_read = true;
        return true;
    }

    void Recreate() {
        // The connection must be closed before its files are renamed.
        CloseDatabase();
        const auto aside = MoveAside(m_path);
        Log::Error("Preferences: damaged database moved to " + aside.string() +
                   ", starting a fresh one");
        m_stored.clear();
        if (TryOpen() != OpenResult::Ok) {
            CloseDatabase();
            Log::Error("Preferences: cannot create a fresh database at " + m_path.string());
        }
    }

    // The name SQLite is given for m_path: the path itself, or a short path to the same file
    // when the folder's path is too long for SQLite (vfs is then the layer that keeps it).
    std::optional<std::string> NameToOpen(const char** vfs) {
        *vfs = nullptr;
        // A null vfs makes SQLite use its default one.
        if (SqliteShortPath::Fits(m_path)) return m_path.string();
        std::string why;
        std::optional<std::string> name = m_shortPath.Open(m_path, &why);
        if (!name) {
            LogOnce("Preferences: the data folder's path is " +
                    std::to_string(m_folder.string().size()) +
                    " characters long, too long for the database, and there is no shorter way "
                    "to it (" +
                    why +
                    "): progress cannot be saved here; use a data folder with "
                    "a shorter path (--data-dir)");
            return std::nullopt;
        }
        *vfs = SqliteShortPath::VfsName();
        return name;
    }

    // Opens the file, sets it up, checks it and loads it, in that order; a failing step goes
    // through Fail, which closes what was opened. Called with no connection open.
    OpenResult TryOpen() {
        // Cleared so that the verdict on an earlier file does not condemn this one.
        m_damaged = false;
        const char* vfs = nullptr;
        const std::optional<std::string> name = NameToOpen(&vfs);
        if (!name) return OpenResult::Failed;
        // NOMUTEX turns off SQLite's own locking of the connection; the Store's mutex keeps calls
        // apart instead.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(name->c_str(), &m_db, flags, vfs) != SQLITE_OK) {
            return Fail("open");
        }
        // Set before the first statement that could meet a lock. SQLite waits this long by itself,
        // at most 2000 ms: a wait of 300 gives 300, the default 5000 gives 2000.
        sqlite3_busy_timeout(m_db, static_cast<int>(std::min<long long>(2000, m_openWait.count())));
#ifdef __EMSCRIPTEN__
        // A browser's in-memory files have no shared memory for the WAL index; with the file
        // held exclusively SQLite keeps the index in the heap (one tab writes the store).
        if (!Exec("PRAGMA locking_mode=EXCLUSIVE")) return Fail("set up");
#endif
        // With full sync the log is flushed to disk at each commit, so a committed save also
        // outlasts a power cut.
        if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL")) {
            return Fail("set up");
        }
        if (!QuickCheck()) return Fail("check");
        if (!Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)")) {
            return Fail("create table");
        }
        // CREATE TABLE IF NOT EXISTS accepts an existing table of whatever shape, so the columns
        // need their own check before the statements that rely on them are prepared.
        if (!HasOurTable()) return Fail("check the prefs table");
        if (!m_upsert.Prepare(m_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)") ||
            !m_delete.Prepare(m_db, "DELETE FROM prefs WHERE key = ?")) {
            return Fail("prepare");
        }
        if (!LoadAll()) return Fail("read");
        return OpenResult::Ok;
    }

    // The code and message are taken before the close, since they belong to the connection. A
    // failed open can still leave a handle behind, which CloseDatabase releases too. m_damaged
    // covers damage found by looking at the content, for which SQLite gives no error code.
    OpenResult Fail(const char* step) {
        const int code = m_db != nullptr ? sqlite3_errcode(m_db) : SQLITE_NOMEM;
        const bool damaged = m_damaged || IsDamageCode(code);
        const std::string message = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        LogOnce("Preferences: " + std::string(step) + " failed on " + m_path.string() + ": " +
                message);
        CloseDatabase();
        if (damaged) return OpenResult::Damaged;
        return IsBusyCode(code) ? OpenResult::Busy : OpenResult::Failed;
    }

    // The table this store made: exactly the columns key (the primary key) and value. A table
    // of another shape, left by another program, could not hold or give back our values, so
    // the file counts as damaged and is moved aside with everything in it.
    bool HasOurTable() {
        Statement info;
        if (!info.Prepare(m_db, "PRAGMA table_info(prefs)")) return false;
        std::vector<std::pair<std::string, int>> columns;  // name, position in the primary key
        while (sqlite3_step(info.Get()) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.Get(), 1));
            columns.emplace_back(name != nullptr ? name : "", sqlite3_column_int(info.Get(), 5));
        }
        // The comparison includes order and count: a third column, or value before key, counts as
        // another table.
        const decltype(columns) ours = {{"key", 1}, {"value", 0}};
        if (columns == ours) return true;
        m_damaged = true;
        std::string found;
        for (const auto& [name, key] : columns) found += (found.empty() ? "" : ", ") + name;
        LogOnce("Preferences: the prefs table has the columns (" + found + "), not (key, value)");
        return false;
    }

    // A store that cannot open says why once, not at every save of the run.
    void LogOnce(const std::string& line) {
        if (!m_logged.insert(line).second) return;
        Log::Error(line);
    }

    bool Exec(const char* sql) {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    bool QuickCheck() {
        Statement check;
        if (!check.Prepare(m_db, "PRAGMA quick_check")) return false;
        const int step = sqlite3_step(check.Get());
        if (step != SQLITE_ROW) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
        // quick_check answers a single row "ok" for a sound file and otherwise describes the
        // problems in ordinary rows. The step succeeds in both cases, so the damage has to be
        // flagged here.
        if (text != nullptr && std::string_view(text) == "ok") return true;
        m_damaged = true;
        return false;
    }

    bool LoadAll() {
        Statement select;
        if (!select.Prepare(m_db, "SELECT key, value FROM prefs")) return false;
        m_stored.clear();
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(select.Get())) == SQLITE_ROW) {
            sqlite3_stmt* row = select.Get();
            // Built from pointer and length, so a key with a zero byte inside is kept whole.
            std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(row, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
            const int type = sqlite3_column_type(row, 1);
            if (type == SQLITE_INTEGER) {
                StoreInteger(std::move(key), sqlite3_column_int64(row, 1));
                continue;
            }
            if (type == SQLITE_NULL) {
                m_stored.insert_or_assign(std::move(key), std::monostate{});
                continue;
            }
            // The bytes are fetched before their count, so a value SQLite must convert is measured
            // after the conversion. A zero-length blob comes back as a null pointer, hence the ""
            // with size 0.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 1));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, 1));
            m_stored.insert_or_assign(std::move(key),
                                      std::string(bytes == nullptr ? "" : bytes, size));
        }
        if (step != SQLITE_DONE && IsDamageCode(step)) m_damaged = true;
        // A loop that ended for another reason than the last row has read only part of the table,
        // and this counts as a failure.
        return step == SQLITE_DONE;
    }

    // Integers are ints here; a wider one (written by another tool) is left in the file but
    // read as absent, never cut to a different number.
    void StoreInteger(std::string key, sqlite3_int64 stored) {
        // With a 32-bit int, a stored 3000000000 does not fit: it stays out of m_stored, so HasKey
        // answers false and Entries leaves it out.
        const CheckedNumber<int> value = CheckedInteger<int>(std::int64_t{stored});
        if (!value.value) {
            Log::Error("Preferences: \"" + key + "\" holds " + std::to_string(stored) +
                       ", which is " + DescribeFault(value.fault) +
                       " for an integer; read as absent");
            return;
        }
        m_stored.insert_or_assign(std::move(key), *value.value);
    }

    bool Bind(sqlite3_stmt* stmt, const std::string& key, const Value* value) {
        // A statement that has been stepped must be reset before it takes new values. Clearing
        // sets the parameters to NULL, which the NULL case below relies on; otherwise it would
        // write the previous row's value.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        // SQLITE_STATIC means SQLite does not copy the text, so key and value must stay alive and
        // unchanged until the statement has run. WriteOne steps and resets before it returns.
        if (sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) !=
            SQLITE_OK)
            return false;
        if (value == nullptr) return true;
        if (const int* number = std::get_if<int>(value)) {
            return sqlite3_bind_int(stmt, 2, *number) == SQLITE_OK;
        }
        if (std::holds_alternative<std::monostate>(*value)) return true;  // stays NULL
        const auto& text = std::get<std::string>(*value);
        return sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()),
                                 SQLITE_STATIC) == SQLITE_OK;
    }

    bool WriteOne(const std::string& key, const std::optional<Value>& value) {
        sqlite3_stmt* stmt = value ? m_upsert.Get() : m_delete.Get();
        if (!Bind(stmt, key, value ? &*value : nullptr)) return false;
        // Deleting a key that has no row also ends in SQLITE_DONE, so it counts as success.
        const int step = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return step == SQLITE_DONE;
    }

    bool WriteChanges() {
        // IMMEDIATE takes the write lock at the start, so another writer shows up here and not
        // halfway through the changes.
        bool ok = Exec("BEGIN IMMEDIATE");
        // Runs before the single changes, so keys set after the delete-all survive it.
        if (ok && m_clearAll) ok = Exec("DELETE FROM prefs");
        for (auto it = m_pending.begin(); ok && it != m_pending.end(); ++it) {
            ok = WriteOne(it->first, it->second);
        }
        if (ok) ok = Exec("COMMIT");
        // Once a step fails, the later ones are skipped, so the error RollBack reads is that of
        // the failed step. Nothing in memory has changed yet.
        if (!ok) return RollBack();
        if (m_clearAll) m_stored.clear();
        for (auto& [key, value] : m_pending) {
            if (value) {
                m_stored.insert_or_assign(key, std::move(*value));
            } else {
                m_stored.erase(key);
            }
        }
        m_pending.clear();
        m_clearAll = false;
        PersistentStorage::Flush();
        return true;
    }

    bool RollBack() {
        // Read first, because the ROLLBACK below would replace the connection's error.
        const int code = sqlite3_extended_errcode(m_db);
        Log::Error("Preferences: save failed on " + m_path.string() + ": " + sqlite3_errmsg(m_db));
        m_damaged = IsDamageCode(code);
        // Autocommit is on when no transaction is open, either because BEGIN failed or because
        // SQLite already rolled back by itself.
        if (!sqlite3_get_autocommit(m_db)) Exec("ROLLBACK");
        return false;
    }

    // The order matters: sqlite3_close refuses while prepared statements remain, and the short
    // path is given up only after the database that was opened through it.
    void CloseDatabase() {
        m_upsert.Reset();
        m_delete.Reset();
        if (m_db != nullptr) sqlite3_close(m_db);
        m_db = nullptr;
        m_shortPath.Close();
    }

    sqlite3* m_db = nullptr;
    Statement m_upsert;
    Statement m_delete;
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    SqliteShortPath m_shortPath;
    std::set<std::string, std::less<>> m_logged;  // failure lines written since the last open
    // The table as last loaded or committed; unsaved changes are not in it.
    std::map<std::string, Value, std::less<>> m_stored;
    // Changes since the last commit or delete-all; an empty optional stands for a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> m_pending;
    std::set<std::string, std::less<>> m_blind;    // looked up or set before the read
    std::set<std::string, std::less<>> m_refused;  // blind writes refused (logged once)
    std::string m_readOnlyReason;
    std::chrono::milliseconds m_openWait{5000};
    bool m_readOnlyLogged = false;
    // A delete-all is waiting; it comes before everything in m_pending.
    bool m_clearAll = false;
    bool m_loaded = false;
    bool m_read = false;  // the stored values have been read
    // The last open or save found the file itself to be bad, which leads to a fresh one instead of
    // a retry.
    bool m_damaged = false;
};

// The flags keep apart values whose text looks alike: the integer 7 and the string "7" both give
// "7", and a NULL and an empty string both give empty text.
PrefEntry EntryOf(const std::string& key, const Value& value) {
    if (const int* number = std::get_if<int>(&value)) {
        return PrefEntry{key, std::to_string(*number), true, false};
    }
    if (std::holds_alternative<std::monostate>(value)) return PrefEntry{key, "", false, true};
    return PrefEntry{key, std::get<std::string>(value), false, false};
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    store.Set(key, Value(value));
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    const auto value = store.Find(key);
    // Nothing is converted: the string "12" read as an integer answers the default.
    if (!value || !std::holds_alternative<int>(*value)) return defaultValue;
    return std::get<int>(*value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    // Copied, because the change outlives the caller's view.
    store.Set(key, Value(std::string(value)));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    const auto value = store.Find(key);
    if (!value || !std::holds_alternative<std::string>(*value)) return std::string(defaultValue);
    return std::get<std::string>(*value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    // A stored NULL counts as present here, although GetInt and GetString both answer their
    // default for it.
    return store.Find(key).has_value();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    // Recorded even when the key is absent, and it replaces an unsaved set of the same key.
    store.Set(key, std::nullopt);
}

void PlayerPrefs::DeleteAll() {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    store.ClearAll();
}

bool PlayerPrefs::Save() {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    return store.Save();
}

void PlayerPrefs::Close() {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    store.Close(/*save=*/true);
}

void PlayerPrefs::Discard() {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    // A waiting delete-all is dropped along with the other changes, so the stored values come back
    // at the next use.
    store.Close(/*save=*/false);
}

std::vector<PrefEntry> PlayerPrefs::Entries() {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    std::vector<PrefEntry> entries;
    // Goes through the whole view and not through Find, so listing the entries neither makes keys
    // blind nor makes them known again.
    for (const auto& [key, value] : store.View()) entries.push_back(EntryOf(key, value));
    return entries;
}

std::optional<PrefEntry> PlayerPrefs::Entry(std::string_view key) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    const auto value = store.Find(key);
    if (!value) return std::nullopt;
    return EntryOf(std::string(key), *value);
}

void PlayerPrefs::SetReadOnly(std::string reason) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    // Does not open the database, so it can be called before the first use. Sets are still
    // accepted and seen by lookups; they just do not reach the disk.
    store.SetReadOnly(std::move(reason));
}

void PlayerPrefs::SetOpenWait(std::chrono::milliseconds wait) {
    Store& store = Store::Instance();
    std::lock_guard lock(store.mutex);
    // Read when an open starts, so it has to be set before the first use of a folder to affect
    // that wait.
    store.SetOpenWait(wait);
}

std::filesystem::path PlayerPrefs::FilePath() {
    return DataFolder::Path() / kFileName;
}

}  // namespace Engine
