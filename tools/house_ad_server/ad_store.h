#pragma once
// Where the ad server keeps what the games send: the user record of each "token" post (device
// id and push token only as keyed hashes), and per day, game, creative and country how often a
// creative was listed ("served"), shown ("impressions" and "counts") and clicked. A schema
// version with migrations; nothing older than the retention is kept.
// Implementations: SQLite (one file, the embedded default) and PostgreSQL (several instances
// over one database).
// Thread safety: every member may be called from any thread; implementations serialise.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tools {

/// One device of one game, as its latest "token" post described it.
struct StoredUser {
    std::string game;        // the game's id (from its API key)
    std::string deviceHash;  // keyed hash of "device_id"
    std::string tokenHash;   // keyed hash of "fb_token" ("" when it sent none)
    std::string countryCode;
    std::string regionCode;
    std::string deviceType;
    std::string day;  // UTC day of the post, "YYYY-MM-DD"
};

/// What a counted event was.
enum class AdEvent { Served, Impression, Count, Click };

/// One counted event.
struct StoredEvent {
    std::string day;  // UTC, "YYYY-MM-DD"
    std::string game;
    int creative = 0;  // 0: a post that names no creative served here
    std::string countryCode;
    AdEvent event = AdEvent::Impression;
};

/// Totals of one creative of one game on one day.
struct DailyTotals {
    std::string day;
    std::string game;
    int creative = 0;
    long long served = 0;
    long long impressions = 0;
    long long counts = 0;
    long long clicks = 0;

    bool operator==(const DailyTotals&) const = default;
};

class AdStore {
public:
    virtual ~AdStore() = default;
    /// Connects and brings the schema to the current version; an error text when it cannot.
    virtual std::optional<std::string> Open() = 0;
    /// The schema version the database is at (after Open).
    virtual int SchemaVersion() = 0;
    /// Stores (or replaces) the device's record; false when the database cannot be reached.
    virtual bool SaveUser(const StoredUser& user) = 0;
    /// Counts the events, all or none; false when the database cannot be reached.
    virtual bool AddEvents(const std::vector<StoredEvent>& events) = 0;
    /// Totals per day, game and creative from sinceDay on ("" for all), for one game ("" all).
    virtual std::optional<std::vector<DailyTotals>> Totals(const std::string& game,
                                                           const std::string& sinceDay) = 0;
    /// Removes counts of days before the day and users last seen before it.
    virtual bool RemoveBefore(const std::string& day) = 0;
    /// What went wrong last (never holds stored values or connection secrets).
    virtual std::string LastError() const = 0;
};

/// The store in one SQLite file (WAL), created when missing.
std::unique_ptr<AdStore> MakeSqliteAdStore(const std::string& path);

/// The store in PostgreSQL; conninfo is a libpq connection string or URI (never logged).
std::unique_ptr<AdStore> MakePostgresAdStore(const std::string& conninfo);

/// The newest schema version this build knows.
int CurrentAdStoreSchemaVersion();

}  // namespace Tools
