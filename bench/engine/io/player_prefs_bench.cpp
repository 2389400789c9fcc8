// Preferences Save of a 2 KB string, next to the same write done with bare SQLite (same file
// settings: write-ahead log, synchronous=FULL; one prepared INSERT OR REPLACE in a
// transaction). Both write to a fresh temporary folder; the ratio of the two is the overhead
// of the preferences layer.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"

namespace {

// The process id keeps two simultaneous runs apart, and the name keeps the two benchmarks of one
// run apart. Leftovers under the same name are deleted first, so each benchmark starts from an
// empty folder; the caller removes it at the end.
std::filesystem::path FreshFolder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("sp-bench-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// One character moves and changes with the round: round 1 puts 'c' at index 1, round 20 puts 'b'
// at index 20. It is never 'a', so consecutive rounds always give different text of the same
// length.
std::string Value2K(std::size_t round) {
    std::string value(2048, 'a');
    value[round % value.size()] = static_cast<char>('b' + round % 20);
    return value;
}

void BM_PlayerPrefsSave2KB(benchmark::State& state) {
    const auto folder = FreshFolder("prefs");
    Engine::DataFolder::SetOverride(folder);
    Engine::PlayerPrefs::Discard();
    Engine::PlayerPrefs::SetString("STORAGE PICTURE", Value2K(0));
    // This first save runs before the timed loop, so the loop measures replacing an existing
    // value.
    Engine::PlayerPrefs::Save();
    std::size_t round = 0;
    for (auto _ : state) {
        Engine::PlayerPrefs::SetString("STORAGE PICTURE", Value2K(++round));
        if (!Engine::PlayerPrefs::Save()) state.SkipWithError("save failed");
    }
    Engine::PlayerPrefs::Close();
    Engine::DataFolder::ClearOverride();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlayerPrefsSave2KB)->UseRealTime();

void BM_BareSqliteInsertOrReplaceCommit2KB(benchmark::State& state) {
    const auto folder = FreshFolder("bare");
    sqlite3* db = nullptr;
    sqlite3_open_v2((folder / "bare.sqlite").c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", -1, &upsert,
                       nullptr);
    const std::string key = "STORAGE PICTURE";
    std::size_t round = 0;
    for (auto _ : state) {
        const std::string value = Value2K(++round);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so key and value must stay
        // alive until the step is done. The next round binds a new value before it steps again.
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("insert failed");
        // A stepped statement refuses new bindings until it is reset.
        sqlite3_reset(upsert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("commit failed");
        }
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BareSqliteInsertOrReplaceCommit2KB)->UseRealTime();

}  // namespace
