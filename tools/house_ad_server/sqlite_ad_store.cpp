// The ad store in one SQLite file. WAL with synchronous=NORMAL: a commit survives the process
// being killed (kill -9 included); a power cut may lose the last commits, never the file.
// One connection behind a mutex serves every worker thread.
#include <sqlite3.h>

#include <mutex>

#include "tools/house_ad_server/ad_store.h"
#include "tools/house_ad_server/ad_store_schema.h"

namespace Tools {
namespace {

// Owns one prepared statement from prepare to finalize. A failed prepare leaves m_stmt null, which
// callers learn from Ok() or from Step(), as Step() then returns SQLITE_ERROR. Copies are deleted
// because two owners would finalize the same statement twice.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK) {
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    Statement& Bind(int index, const std::string& text) {
        // Parameters count from 1, while the columns read by Text() and Integer() count from 0.
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may go away before
        // Step().
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, long long value) {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return m_stmt != nullptr ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(m_stmt, column);
        // SQL NULL gives a null pointer, which must not reach std::string; it reads as "".
        return text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    long long Integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The public operations take m_mutex, and the private helpers rely on it being held. A helper must
// not lock it, nor may one public operation call another, because std::mutex is not recursive.
class SqliteAdStore final : public AdStore {
public:
    explicit SqliteAdStore(std::string path) : m_path(std::move(path)) {}
    // Statements are locals of the methods, so they are finalized by now; sqlite3_close would
    // refuse to close a connection that still had one.
    ~SqliteAdStore() override { sqlite3_close(m_db); }

    std::optional<std::string> Open() override {
        std::lock_guard lock(m_mutex);
        // SQLite usually sets m_db even when opening fails. Error() can therefore read the
        // message, and the destructor still has to close the handle.
        if (sqlite3_open_v2(m_path.c_str(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            return "cannot open " + m_path + ": " + Error();
        }
        // When another connection holds the lock, calls wait up to 5000 ms before they fail as
        // busy.
        sqlite3_busy_timeout(m_db, 5000);
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
            if (!Exec(pragma)) return m_path + ": " + Error();
        }
        return Migrate();
    }

    int SchemaVersion() override {
        std::lock_guard lock(m_mutex);
        return ReadVersion();
    }

    bool SaveUser(const StoredUser& user) override {
        std::lock_guard lock(m_mutex);
        Statement s(m_db, AdStoreSchema::kSaveUser);
        s.Bind(1, user.game).Bind(2, user.deviceHash).Bind(3, user.tokenHash);
        s.Bind(4, user.countryCode).Bind(5, user.regionCode).Bind(6, user.deviceType);
        s.Bind(7, user.day);
        return Done(s);
    }

    bool AddEvents(const std::vector<StoredEvent>& events) override {
        std::lock_guard lock(m_mutex);
        // IMMEDIATE takes the write lock here rather than at the first insert, so a busy database
        // is noticed before any work is done. The batch is stored whole or not at all; an empty
        // one commits nothing and returns true.
        if (!Exec("BEGIN IMMEDIATE")) return false;
        for (const StoredEvent& e : events) {
            // Prepared anew for each event because the SQL text depends on the kind of event.
            Statement s(m_db, AdStoreSchema::AddEvent(e.event));
            s.Bind(1, e.day).Bind(2, e.game).Bind(3, static_cast<long long>(e.creative));
            s.Bind(4, e.countryCode);
            if (!Done(s)) {
                Exec("ROLLBACK");
                return false;
            }
        }
        if (Exec("COMMIT")) return true;
        // A COMMIT that fails can leave the transaction open, and the next BEGIN on this shared
        // connection would then fail.
        Exec("ROLLBACK");
        return false;
    }

    std::optional<std::vector<DailyTotals>> Totals(const std::string& game,
                                                   const std::string& sinceDay) override {
        std::lock_guard lock(m_mutex);
        Statement s(m_db, AdStoreSchema::kTotals);
        s.Bind(1, game).Bind(2, sinceDay);
        std::vector<DailyTotals> rows;
        int step = SQLITE_ROW;
        // The loop ends on whatever is not a row, so the code after it must tell the end from an
        // error. A failed prepare also lands there, as SQLITE_ERROR on the first step. No matching
        // rows gives an empty list, not nullopt.
        while ((step = s.Step()) == SQLITE_ROW) {
            rows.push_back({s.Text(0), s.Text(1), static_cast<int>(s.Integer(2)), s.Integer(3),
                            s.Integer(4), s.Integer(5), s.Integer(6)});
        }
        if (step != SQLITE_DONE) {
            m_error = Error();
            return std::nullopt;
        }
        return rows;
    }

    bool RemoveBefore(const std::string& day) override {
        std::lock_guard lock(m_mutex);
        // No transaction is open here, so each delete commits by itself: if the second fails, the
        // first stays done and the result is false.
        for (const char* sql :
             {AdStoreSchema::kRemoveCountsBefore, AdStoreSchema::kRemoveUsersBefore}) {
            Statement s(m_db, sql);
            s.Bind(1, day);
            if (!Done(s)) return false;
        }
        return true;
    }

    std::string LastError() const override {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    // sqlite3_errmsg describes the latest call on the connection, so the text has to be taken
    // before another call replaces it.
    std::string Error() const { return m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory"; }

    bool Exec(const char* sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        m_error = Error();
        return false;
    }

    // For statements that return no rows: a step that yields SQLITE_ROW counts as a failure too.
    bool Done(Statement& s) {
        if (s.Ok() && s.Step() == SQLITE_DONE) return true;
        m_error = Error();
        return false;
    }

    // Gives -1 when the statement fails or returns no row; Migrate() treats a negative version as
    // an error.
    int ReadVersion() {
        Statement s(m_db, AdStoreSchema::kReadVersion);
        return s.Step() == SQLITE_ROW ? static_cast<int>(s.Integer(0)) : -1;
    }

    // Each migration and its version row commit together, so a crash leaves a whole version.
    std::optional<std::string> Migrate() {
        if (!Exec(AdStoreSchema::kCreateVersionTable)) return m_path + ": " + m_error;
        const int current = ReadVersion();
        if (current < 0) return m_path + ": cannot read the schema version: " + Error();
        // A file from a newer server is refused before any migration touches its tables.
        if (current > CurrentAdStoreSchemaVersion()) {
            return m_path + ": schema version " + std::to_string(current) +
                   " is newer than this server knows (" +
                   std::to_string(CurrentAdStoreSchemaVersion()) + ")";
        }
        for (const auto& migration : AdStoreSchema::Migrations()) {
            // With the file at version 1 and migrations 1, 2 and 3, the first is skipped and the
            // other two run, each in its own transaction. If 3 fails, the file stays at version 2
            // and the next Open() resumes there.
            if (migration.version <= current) continue;
            if (!Exec("BEGIN IMMEDIATE")) return m_path + ": " + m_error;
            bool ok = true;
            // After the first failure the && skips the remaining statements, so m_error keeps the
            // original cause.
            for (const std::string& sql : migration.statements) ok = ok && Exec(sql.c_str());
            Statement record(m_db, AdStoreSchema::kRecordVersion);
            record.Bind(1, static_cast<long long>(migration.version));
            ok = ok && Done(record) && Exec("COMMIT");
            if (!ok) {
                // Copied first because a ROLLBACK that fails, for instance when SQLite has already
                // rolled back by itself, overwrites m_error.
                const std::string why = m_error;
                Exec("ROLLBACK");
                return m_path + ": migration to version " + std::to_string(migration.version) +
                       " failed: " + why;
            }
        }
        return std::nullopt;
    }

    const std::string m_path;
    mutable std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    // The text of the latest failure on any thread. Success does not clear it, so it means
    // something only after a call has reported failure.
    std::string m_error;
};

}  // namespace

std::unique_ptr<AdStore> MakeSqliteAdStore(const std::string& path) {
    return std::make_unique<SqliteAdStore>(path);
}

}  // namespace Tools
