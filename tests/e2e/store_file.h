#pragma once
// Test helpers: the preferences store file read directly with SQLite, as the kill tests read it
// after a SIGKILL (its integrity and the values under keys).
#include <sqlite3.h>

#include <string>

namespace ShapePuzzle::Testing {

/// What "PRAGMA integrity_check" answers ("ok" for a whole database).
inline std::string Integrity(sqlite3* db) {
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
            return 0;
        },
        &result, nullptr);
    return result;
}

/// The text stored under key in the prefs table; empty when there is none.
inline std::string StoredValue(sqlite3* db, const char* key) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &select, nullptr);
    std::string value;
    if (select) sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
    if (select && sqlite3_step(select) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (text) value = text;
    }
    sqlite3_finalize(select);
    return value;
}

}  // namespace ShapePuzzle::Testing
