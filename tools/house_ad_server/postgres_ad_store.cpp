// The ad store in PostgreSQL, for several server instances over one database. One connection
// per instance behind a mutex; a lost connection is re-opened on the next call, so the
// server answers 503 while the database is away and serves again when it is back.
// Migrations run under an advisory lock, so instances starting together migrate once.
#include <libpq-fe.h>

#include <mutex>

#include "tools/house_ad_server/ad_store.h"
#include "tools/house_ad_server/ad_store_schema.h"

namespace Tools {
namespace {

// Any number, the same in every instance: the lock that serialises migrations.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7242024)";

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

class PostgresAdStore final : public AdStore {
public:
    explicit PostgresAdStore(std::string conninfo) : m_conninfo(std::move(conninfo)) {}
    ~PostgresAdStore() override { PQfinish(m_conn); }

    std::optional<std::string> Open() override {
        std::lock_guard lock(m_mutex);
        m_conn = PQconnectdb(m_conninfo.c_str());
        if (PQstatus(m_conn) != CONNECTION_OK) return "cannot connect: " + ConnectionError();
        // The server's notices ("already exists, skipping") are not the operator's concern.
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
        return Migrate();
    }

    int SchemaVersion() override {
        std::lock_guard lock(m_mutex);
        return ReadVersion();
    }

    bool SaveUser(const StoredUser& u) override {
        std::lock_guard lock(m_mutex);
        return Connected() &&
               Run(AdStoreSchema::kSaveUser, {u.game, u.deviceHash, u.tokenHash, u.countryCode,
                                              u.regionCode, u.deviceType, u.day});
    }

    bool AddEvents(const std::vector<StoredEvent>& events) override {
        std::lock_guard lock(m_mutex);
        if (!Connected() || !Run("BEGIN", {})) return false;
        for (const StoredEvent& e : events) {
            if (!Run(AdStoreSchema::AddEvent(e.event),
                     {e.day, e.game, std::to_string(e.creative), e.countryCode})) {
                Run("ROLLBACK", {});
                return false;
            }
        }
        if (Run("COMMIT", {})) return true;
        Run("ROLLBACK", {});
        return false;
    }

    std::optional<std::vector<DailyTotals>> Totals(const std::string& game,
                                                   const std::string& sinceDay) override {
        std::lock_guard lock(m_mutex);
        if (!Connected()) return std::nullopt;
        Result r = Query(AdStoreSchema::kTotals, {game, sinceDay});
        if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK) return std::nullopt;
        std::vector<DailyTotals> rows;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            auto number = [&](int column) { return std::atoll(PQgetvalue(r.get(), i, column)); };
            rows.push_back({PQgetvalue(r.get(), i, 0), PQgetvalue(r.get(), i, 1),
                            static_cast<int>(number(2)), number(3), number(4), number(5),
                            number(6)});
        }
        return rows;
    }

    bool RemoveBefore(const std::string& day) override {
        std::lock_guard lock(m_mutex);
        return Connected() && Run(AdStoreSchema::kRemoveCountsBefore, {day}) &&
               Run(AdStoreSchema::kRemoveUsersBefore, {day});
    }

    std::string LastError() const override {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    std::string ConnectionError() const {
        std::string text = m_conn != nullptr ? PQerrorMessage(m_conn) : "out of memory";
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }

    // Re-opens a connection the database dropped; false while it cannot.
    bool Connected() {
        if (PQstatus(m_conn) == CONNECTION_OK) return true;
        PQreset(m_conn);
        if (PQstatus(m_conn) == CONNECTION_OK) return true;
        m_error = ConnectionError();
        return false;
    }

    Result Query(const std::string& sql, const std::vector<std::string>& params) {
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        Result r(PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                              values.data(), nullptr, nullptr, 0));
        const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) m_error = ConnectionError();
        return r;
    }

    bool Run(const std::string& sql, const std::vector<std::string>& params) {
        Result r = Query(sql, params);
        return r && (PQresultStatus(r.get()) == PGRES_COMMAND_OK ||
                     PQresultStatus(r.get()) == PGRES_TUPLES_OK);
    }

    int ReadVersion() {
        Result r = Query(AdStoreSchema::kReadVersion, {});
        if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return -1;
        return std::atoi(PQgetvalue(r.get(), 0, 0));
    }

    std::optional<std::string> Migrate() {
        if (!Run("BEGIN", {}) || !Run(kMigrationLock, {}) ||
            !Run(AdStoreSchema::kCreateVersionTable, {})) {
            return "cannot prepare the schema: " + m_error;
        }
        const int current = ReadVersion();
        std::optional<std::string> problem;
        if (current < 0) problem = "cannot read the schema version: " + m_error;
        if (current > CurrentAdStoreSchemaVersion()) {
            problem = "schema version " + std::to_string(current) +
                      " is newer than this server knows (" +
                      std::to_string(CurrentAdStoreSchemaVersion()) + ")";
        }
        for (const auto& migration : AdStoreSchema::Migrations()) {
            if (problem || migration.version <= current) continue;
            for (const std::string& sql : migration.statements) {
                if (!problem && !Run(sql, {})) {
                    problem = "migration to version " + std::to_string(migration.version) +
                              " failed: " + m_error;
                }
            }
            if (!problem &&
                !Run(AdStoreSchema::kRecordVersion, {std::to_string(migration.version)})) {
                problem = "cannot record schema version: " + m_error;
            }
        }
        if (problem) {
            Run("ROLLBACK", {});
            return problem;
        }
        if (!Run("COMMIT", {})) return "cannot commit the schema: " + m_error;
        return std::nullopt;
    }

    const std::string m_conninfo;
    mutable std::mutex m_mutex;
    PGconn* m_conn = nullptr;
    std::string m_error;
};

}  // namespace

std::unique_ptr<AdStore> MakePostgresAdStore(const std::string& conninfo) {
    return std::make_unique<PostgresAdStore>(conninfo);
}

}  // namespace Tools
