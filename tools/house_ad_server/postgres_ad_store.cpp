// The ad store in PostgreSQL, for several server instances over one database. Each instance
// keeps a few connections, so concurrent posts commit together instead of one after another;
// a lost connection is re-opened on its next use, so the server answers 503 while the
// database is away and serves again when it is back. Migrations run under an advisory lock,
// so instances starting together migrate once.
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

#include "tools/house_ad_server/ad_store.h"
#include "tools/house_ad_server/ad_store_schema.h"

namespace Tools {
namespace {

// Any number, the same in every instance: the lock that serialises migrations.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7242024)";
// Connections of one instance; the server's workers share them.
constexpr size_t kConnections = 8;

// Lets Result release a libpq result on every return path; PQclear accepts null.
struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// One connection, used by one thread at a time.
class Connection {
public:
    // Needed after a failed connect too, since PQconnectdb normally returns an object even then.
    // PQfinish accepts null, so a Connection that was never opened can be destroyed.
    ~Connection() { PQfinish(m_conn); }

    bool Open(const std::string& conninfo) {
        m_conn = PQconnectdb(conninfo.c_str());
        // The server's notices ("already exists, skipping") are not the operator's concern.
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
        if (PQstatus(m_conn) == CONNECTION_OK) return true;
        m_error = ErrorText();
        return false;
    }

    // Re-opens a connection the database dropped; false while it cannot.
    bool Connected() {
        // PQstatus reports what libpq has already noticed and sends nothing. A connection lost
        // while idle therefore still looks good here; the statement that follows fails, and the
        // next operation finds the bad status and resets.
        if (PQstatus(m_conn) == CONNECTION_OK) return true;
        PQreset(m_conn);
        if (PQstatus(m_conn) == CONNECTION_OK) return true;
        m_error = ErrorText();
        return false;
    }

    // The values array borrows the text of params, which must live until the call returns. Null
    // parameter types leave the types to the database, and the final 0 asks for results as text,
    // which Totals and ReadVersion parse.
    Result Query(const std::string& sql, const std::vector<std::string>& params) {
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        Result r(PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                              values.data(), nullptr, nullptr, 0));
        // libpq returns a null result when it runs out of memory or cannot send the command; that
        // counts as a fatal error.
        const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) m_error = ErrorText();
        return r;
    }

    // Accepts both outcomes of success: a command without rows and a query that returns them.
    bool Run(const std::string& sql, const std::vector<std::string>& params = {}) {
        Result r = Query(sql, params);
        return r && (PQresultStatus(r.get()) == PGRES_COMMAND_OK ||
                     PQresultStatus(r.get()) == PGRES_TUPLES_OK);
    }

    const std::string& Error() const { return m_error; }

private:
    // libpq ends its messages with a newline, which would break up the log lines built from this
    // text.
    std::string ErrorText() const {
        std::string text = m_conn != nullptr ? PQerrorMessage(m_conn) : "out of memory";
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }

    PGconn* m_conn = nullptr;
    std::string m_error;
};

// Shares a fixed pool of connections between threads. Each operation holds one through a Lease, so
// up to kConnections of them run at once and the next waits. Open must have succeeded first,
// because with no connection in the pool a Lease would wait forever.
class PostgresAdStore final : public AdStore {
public:
    explicit PostgresAdStore(std::string conninfo) : m_conninfo(std::move(conninfo)) {}

    std::optional<std::string> Open() override {
        for (size_t i = 0; i < kConnections; ++i) {
            auto connection = std::make_unique<Connection>();
            if (!connection->Open(m_conninfo)) return "cannot connect: " + connection->Error();
            // The schema is brought up to date on the first connection before any other is opened,
            // so nothing enters the pool until the tables are ready.
            if (i == 0) {
                if (auto problem = Migrate(*connection)) return problem;
            }
            m_free.push_back(connection.get());
            m_all.push_back(std::move(connection));
        }
        return std::nullopt;
    }

    int SchemaVersion() override {
        Lease c(*this);
        return ReadVersion(c.Get());
    }

    bool SaveUser(const StoredUser& u) override {
        Lease c(*this);
        // Note receives the connection by reference and runs after both calls, so it reads the
        // error they left behind.
        return Note(c.Get(), c.Get().Connected() &&
                                 c.Get().Run(AdStoreSchema::kSaveUser,
                                             {u.game, u.deviceHash, u.tokenHash, u.countryCode,
                                              u.regionCode, u.deviceType, u.day}));
    }

    // Saves the events as one transaction: either all are counted or none is, so a caller may send
    // the same batch again after a statement failed. An empty batch commits nothing and succeeds.
    bool AddEvents(const std::vector<StoredEvent>& events) override {
        Lease lease(*this);
        Connection& c = lease.Get();
        if (!c.Connected() || !c.Run("BEGIN")) return Note(c, false);
        for (const StoredEvent& e : events) {
            if (!c.Run(AdStoreSchema::AddEvent(e.event),
                       {e.day, e.game, std::to_string(e.creative), e.countryCode})) {
                // The error is noted before ROLLBACK, because a rollback that fails as well would
                // overwrite it. The rollback is required: the connection returns to the pool and
                // must not carry an open transaction to its next user.
                Note(c, false);
                c.Run("ROLLBACK");
                return false;
            }
        }
        if (c.Run("COMMIT")) return true;
        Note(c, false);
        c.Run("ROLLBACK");
        return false;
    }

    // No matching rows give an empty vector; nullopt is kept for failure, with the reason in
    // LastError.
    std::optional<std::vector<DailyTotals>> Totals(const std::string& game,
                                                   const std::string& sinceDay) override {
        Lease lease(*this);
        Connection& c = lease.Get();
        if (!c.Connected()) return Note(c, false), std::nullopt;
        Result r = c.Query(AdStoreSchema::kTotals, {game, sinceDay});
        if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK) return Note(c, false), std::nullopt;
        std::vector<DailyTotals> rows;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            // A null column reads as empty text, which atoll turns into 0.
            auto number = [&](int column) { return std::atoll(PQgetvalue(r.get(), i, column)); };
            rows.push_back({PQgetvalue(r.get(), i, 0), PQgetvalue(r.get(), i, 1),
                            static_cast<int>(number(2)), number(3), number(4), number(5),
                            number(6)});
        }
        return rows;
    }

    // The two deletions are separate statements, each committed by itself. The second is skipped
    // if the first fails, and a repeated call with the same day finishes what is left.
    bool RemoveBefore(const std::string& day) override {
        Lease lease(*this);
        Connection& c = lease.Get();
        return Note(c, c.Connected() && c.Run(AdStoreSchema::kRemoveCountsBefore, {day}) &&
                           c.Run(AdStoreSchema::kRemoveUsersBefore, {day}));
    }

    // Holds the most recent failure of any thread and is not cleared by success, so it means
    // something only right after a failed call.
    std::string LastError() const override {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    // A connection taken from the free ones for the length of one operation.
    class Lease {
    public:
        explicit Lease(PostgresAdStore& store) : m_store(store) {
            std::unique_lock lock(store.m_mutex);
            // The condition is tested again on each wake-up, since another thread may already have
            // taken the connection.
            store.m_freed.wait(lock, [&] { return !store.m_free.empty(); });
            m_connection = store.m_free.back();
            store.m_free.pop_back();
        }
        ~Lease() {
            {
                // The inner block releases the mutex before the notification, so the woken thread
                // does not block on it at once. One connection came back, so waking one waiter is
                // enough.
                std::lock_guard lock(m_store.m_mutex);
                m_store.m_free.push_back(m_connection);
            }
            m_store.m_freed.notify_one();
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& Get() { return *m_connection; }

    private:
        PostgresAdStore& m_store;
        Connection* m_connection;
    };

    // Copies a failed connection's error into the store, where it outlives the lease. A Lease does
    // not hold m_mutex while an operation runs, so locking it here cannot deadlock.
    bool Note(const Connection& c, bool ok) {
        if (!ok) {
            std::lock_guard lock(m_mutex);
            m_error = c.Error();
        }
        return ok;
    }

    // Returns -1 when the query fails or does not give exactly one row, which callers can tell
    // from a real version.
    static int ReadVersion(Connection& c) {
        Result r = c.Query(AdStoreSchema::kReadVersion, {});
        if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return -1;
        return std::atoi(PQgetvalue(r.get(), 0, 0));
    }

    // Runs every outstanding migration in one transaction. The advisory lock lasts until that
    // transaction ends, and the version is read after taking it, so an instance that waited sees
    // what the first one committed and has nothing left to do.
    static std::optional<std::string> Migrate(Connection& c) {
        if (!c.Run("BEGIN") || !c.Run(kMigrationLock) ||
            !c.Run(AdStoreSchema::kCreateVersionTable)) {
            // No ROLLBACK is needed on this path: Open gives up and destroys the connection, which
            // ends the transaction.
            return "cannot prepare the schema: " + c.Error();
        }
        const int current = ReadVersion(c);
        std::optional<std::string> problem;
        if (current < 0) problem = "cannot read the schema version: " + c.Error();
        // An older server refuses a newer schema instead of writing to tables it does not know.
        if (current > CurrentAdStoreSchemaVersion()) {
            problem = "schema version " + std::to_string(current) +
                      " is newer than this server knows (" +
                      std::to_string(CurrentAdStoreSchemaVersion()) + ")";
        }
        for (const auto& migration : AdStoreSchema::Migrations()) {
            // With version 2 stored and migrations 1 to 4, the first two are skipped and 3 and 4
            // run. If 4 fails, the rollback below also undoes 3, as PostgreSQL can roll back
            // schema changes.
            if (problem || migration.version <= current) continue;
            for (const std::string& sql : migration.statements) {
                if (!problem && !c.Run(sql)) {
                    problem = "migration to version " + std::to_string(migration.version) +
                              " failed: " + c.Error();
                }
            }
            if (!problem &&
                !c.Run(AdStoreSchema::kRecordVersion, {std::to_string(migration.version)})) {
                problem = "cannot record schema version: " + c.Error();
            }
        }
        if (problem) {
            c.Run("ROLLBACK");
            return problem;
        }
        if (!c.Run("COMMIT")) return "cannot commit the schema: " + c.Error();
        return std::nullopt;
    }

    const std::string m_conninfo;
    // Owns the connections, while m_free holds plain pointers to the idle ones. Those stay valid
    // when this vector grows, because only the unique_ptrs move.
    std::vector<std::unique_ptr<Connection>> m_all;
    mutable std::mutex m_mutex;  // guards m_free and m_error
    std::condition_variable m_freed;
    std::vector<Connection*> m_free;
    std::string m_error;
};

}  // namespace

// Nothing is connected yet; the caller has to call Open and check its result before using the
// store.
std::unique_ptr<AdStore> MakePostgresAdStore(const std::string& conninfo) {
    return std::make_unique<PostgresAdStore>(conninfo);
}

}  // namespace Tools
