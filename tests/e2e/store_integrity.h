#pragma once
// Test helper: SQLite's own check of a store file, as the kill tests read it after a SIGKILL.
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

}  // namespace ShapePuzzle::Testing
