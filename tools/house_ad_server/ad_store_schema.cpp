/*
 * Keeps the database's layout as a numbered list of migrations and builds the statement that
 * counts one ad event. The newest version number is read off the end of that list, so adding a
 * migration also raises the version reported.
 */
#include "tools/house_ad_server/ad_store_schema.h"

namespace Tools::AdStoreSchema {

const std::vector<Migration>& Migrations() {
    // Versions must rise down the list, because the last entry is taken as the current version.
    static const std::vector<Migration> migrations = {
        {1,
         {"CREATE TABLE users (game TEXT NOT NULL, device_hash TEXT NOT NULL,"
          " token_hash TEXT NOT NULL, country_code TEXT NOT NULL, region_code TEXT NOT NULL,"
          " device_type TEXT NOT NULL, last_day TEXT NOT NULL,"
          " PRIMARY KEY (game, device_hash))",
          "CREATE TABLE daily_counts (day TEXT NOT NULL, game TEXT NOT NULL,"
          " creative INTEGER NOT NULL, country_code TEXT NOT NULL,"
          " served BIGINT NOT NULL DEFAULT 0, impressions BIGINT NOT NULL DEFAULT 0,"
          " counts BIGINT NOT NULL DEFAULT 0, clicks BIGINT NOT NULL DEFAULT 0,"
          " PRIMARY KEY (day, game, creative, country_code))"}},
        // Retention removes users by the day they were last seen.
        {2, {"CREATE INDEX users_last_day ON users (last_day)"}},
    };
    return migrations;
}

// The column name comes from this fixed switch because SQL cannot bind a name as a parameter. For
// a click, a new row starts with clicks at 1 and the other counters at their default 0; a second
// click takes the conflict branch and makes it 2.
std::string AddEvent(AdEvent event) {
    const char* column = "impressions";
    switch (event) {
        case AdEvent::Served:
            column = "served";
            break;
        case AdEvent::Impression:
            column = "impressions";
            break;
        case AdEvent::Count:
            column = "counts";
            break;
        case AdEvent::Click:
            column = "clicks";
            break;
    }
    const std::string c = column;
    return "INSERT INTO daily_counts (day, game, creative, country_code, " + c +
           ") VALUES ($1, $2, $3, $4, 1) ON CONFLICT (day, game, creative, country_code)"
           " DO UPDATE SET " +
           c + " = daily_counts." + c + " + 1";
}

}  // namespace Tools::AdStoreSchema

namespace Tools {

int CurrentAdStoreSchemaVersion() {
    return AdStoreSchema::Migrations().back().version;
}

}  // namespace Tools
