#pragma once
// Opening an SQLite database in a folder whose path is too long for SQLite's unix file layer
// (it refuses paths of about 500 bytes and more, while the system takes 4096). The folder is
// opened once as a directory handle and the database is named through "/proc/self/fd/N/...",
// a short path to the same folder, under a file layer that keeps that name as it is instead of
// resolving it back to the long one. Where /proc is missing, there is no short path.
// Thread safety: one object per database; the layer is registered once, from any thread.

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

class SqliteShortPath {
public:
    /// Whether SQLite can open file (and its "-journal", "-wal" companions) by its own path.
    static bool Fits(const std::filesystem::path& file);

    SqliteShortPath() = default;
    SqliteShortPath(const SqliteShortPath&) = delete;
    SqliteShortPath& operator=(const SqliteShortPath&) = delete;
    ~SqliteShortPath();

    /// Opens a handle on file's folder; the short name of file, or none (why in *error).
    std::optional<std::string> Open(const std::filesystem::path& file, std::string* error);
    /// Closes the folder handle (after the database was closed).
    void Close();
    /// Name of the file layer to pass to sqlite3_open_v2 with the short name.
    static const char* VfsName();

private:
    int m_folder = -1;
};

}  // namespace Engine
