#pragma once
// The preferences store: integers and strings by key, kept in "prefs.sqlite" in the data
// folder (SQLite, write-ahead log, full sync). Reads are served from memory; sets and deletes
// are buffered until Save, which commits all of them in one transaction, so a killed process
// leaves either the old values or the new ones. The store opens lazily on first use. A
// damaged database file, or one whose "prefs" table is not this store's (other columns), is
// logged, kept aside as "prefs.sqlite.damaged-<time>" and replaced by a fresh one. A key holds
// one kind: GetInt of a string key answers the default, and back; a stored integer wider than
// an int reads as absent (logged). A data folder whose path is too long for SQLite is reached
// by a short path to the same folder. A database locked by another process is retried for a
// few seconds on first use; one that cannot open for any other reason is not waited for, and
// says why once. Until its values have been read, every key looked up or set is "blind", and once
// the database opens later, a blind key's pending change is not written over a stored value
// (logged): a default answered in the meantime never replaces stored progress. A read-only store (a
// second instance on the same folder) never writes.
// Thread safety: main thread only (a debug build stops on a call from another thread); calls
// are serialised by an internal lock all the same.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// One stored key and its value as text (integers in decimal), for listings.
struct PrefEntry {
    std::string key;
    std::string value;
    bool isInt = false;   // true when the value is an integer
    bool isNull = false;  // true when the stored value is NULL (neither integer nor string)
};

class PlayerPrefs {
public:
    /// Sets an integer value (buffered until Save).
    static void SetInt(std::string_view key, int value);
    /// The integer under key, or defaultValue when absent or not an integer.
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// Sets a string value, stored byte for byte (buffered until Save).
    static void SetString(std::string_view key, std::string_view value);
    /// The string under key, or defaultValue when absent or not a string.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    /// Whether the key holds a value (including unsaved sets).
    static bool HasKey(std::string_view key);
    /// Removes the key (buffered until Save).
    static void DeleteKey(std::string_view key);
    /// Removes every key (buffered until Save).
    static void DeleteAll();
    /// Commits the pending changes in one transaction; false (logged, changes kept) on failure.
    static bool Save();
    /// Saves and closes the database; the next call opens it again from disk.
    static void Close();
    /// Closes without saving, dropping pending changes; the next call reads from disk again.
    static void Discard();
    /// Every key with its value, sorted by key (pending changes included).
    static std::vector<PrefEntry> Entries();
    /// The key's value and kind, or nothing when the key is absent.
    static std::optional<PrefEntry> Entry(std::string_view key);
    /// From now on Save writes nothing and logs the reason once (empty reason: writable again).
    static void SetReadOnly(std::string reason);
    /// How long the first open of a folder keeps retrying a database locked by another (5 s).
    static void SetOpenWait(std::chrono::milliseconds wait);
    /// The database file in the current data folder.
    static std::filesystem::path FilePath();
};

}  // namespace Engine
