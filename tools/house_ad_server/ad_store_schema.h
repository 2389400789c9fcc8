#pragma once
// The ad store's tables and statements, one text for SQLite and PostgreSQL alike (both read
// "$N" parameters and "ON CONFLICT ... DO UPDATE"). Migrations run in order, each in the same
// transaction as the row that records its version.
// Thread safety: constant data.

#include <string>
#include <vector>

#include "tools/house_ad_server/ad_store.h"

namespace Tools::AdStoreSchema {

/// One step of the schema: the statements that take the database to this version.
struct Migration {
    int version;
    std::vector<std::string> statements;
};

/// Every migration, oldest first.
const std::vector<Migration>& Migrations();

inline constexpr const char* kCreateVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
inline constexpr const char* kReadVersion = "SELECT COALESCE(MAX(version), 0) FROM schema_version";
inline constexpr const char* kRecordVersion = "INSERT INTO schema_version (version) VALUES ($1)";

/// $1 game, $2 device hash, $3 token hash, $4 country, $5 region, $6 device type, $7 day.
inline constexpr const char* kSaveUser =
    "INSERT INTO users (game, device_hash, token_hash, country_code, region_code, device_type,"
    " last_day) VALUES ($1, $2, $3, $4, $5, $6, $7)"
    " ON CONFLICT (game, device_hash) DO UPDATE SET token_hash = excluded.token_hash,"
    " country_code = excluded.country_code, region_code = excluded.region_code,"
    " device_type = excluded.device_type, last_day = excluded.last_day";

/// $1 day, $2 game, $3 creative, $4 country: one more of the event.
std::string AddEvent(AdEvent event);

/// $1 game ("" for all), $2 first day ("" for all).
inline constexpr const char* kTotals =
    "SELECT day, game, creative, SUM(served), SUM(impressions), SUM(counts), SUM(clicks)"
    " FROM daily_counts WHERE ($1 = '' OR game = $1) AND day >= $2"
    " GROUP BY day, game, creative ORDER BY day, game, creative";

/// $1 day: what is older goes.
inline constexpr const char* kRemoveCountsBefore = "DELETE FROM daily_counts WHERE day < $1";
inline constexpr const char* kRemoveUsersBefore = "DELETE FROM users WHERE last_day < $1";

}  // namespace Tools::AdStoreSchema
