/*
 * Builds a short name for a database from a descriptor of its folder, and registers a copy of
 * SQLite's default file layer that differs only in its name and its full-path step. Open makes
 * sure the layer exists, then opens the folder and returns the name, which the caller passes on
 * together with VfsName. That name resolves only while m_folder stays open, so the object must
 * outlive the database connection.
 */
#include "engine/io/sqlite_short_path.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace Engine {
namespace {

constexpr const char* kVfsName = "sp-short-path";
// The longest companion SQLite derives from a database name.
constexpr std::size_t kLongestSuffix = sizeof("-journal");

// The default layer would resolve the /proc link back to the long path; this one takes an
// absolute name as it is. Relative names never reach it (the store always passes absolute ones).
int KeepAbsoluteName(sqlite3_vfs* vfs, const char* name, int outSize, char* out) {
    const std::size_t length = std::strlen(name);
    // The extra byte is the terminating NUL, which the copy below includes.
    if (name[0] != '/' || length + 1 > static_cast<std::size_t>(outSize)) return SQLITE_CANTOPEN;
    (void)vfs;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

sqlite3_vfs* ShortPathVfs() {
    static sqlite3_vfs vfs{};
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        const sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (base == nullptr) return;
        vfs = *base;
        vfs.pNext = nullptr;
        vfs.zName = kVfsName;
        vfs.xFullPathname = &KeepAbsoluteName;
        sqlite3_vfs_register(&vfs, /*makeDflt=*/0);
    });
    // The name is still null if the one-time setup found no default layer to copy.
    return vfs.zName != nullptr ? &vfs : nullptr;
}

}  // namespace

bool SqliteShortPath::Fits(const std::filesystem::path& file) {
    sqlite3_initialize();
    const sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    const std::size_t limit = base != nullptr ? static_cast<std::size_t>(base->mxPathname) : 512;
    // kLongestSuffix is 9, as sizeof counts the NUL: with a limit of 512, an absolute path of 503
    // bytes fits and 504 does not.
    return std::filesystem::absolute(file).string().size() + kLongestSuffix <= limit;
}

SqliteShortPath::~SqliteShortPath() {
    Close();
}

std::optional<std::string> SqliteShortPath::Open(const std::filesystem::path& file,
                                                 std::string* error) {
    // Reusing the object releases the earlier folder first, which ends any name built on it.
    Close();
    if (ShortPathVfs() == nullptr) {
        if (error) *error = "no SQLite file layer to build on";
        return std::nullopt;
    }
    m_folder = ::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        if (error) *error = std::string("cannot open the folder: ") + std::strerror(errno);
        return std::nullopt;
    }
    const std::string folder = "/proc/self/fd/" + std::to_string(m_folder);
    if (::access(folder.c_str(), F_OK) != 0) {
        if (error) *error = "no /proc/self/fd to reach the folder by a short path";
        Close();
        return std::nullopt;
    }
    // With descriptor 7 and a file a.db this gives "/proc/self/fd/7/a.db", however deep the folder
    // is.
    return folder + "/" + file.filename().string();
}

void SqliteShortPath::Close() {
    if (m_folder >= 0) ::close(m_folder);
    m_folder = -1;
}

const char* SqliteShortPath::VfsName() {
    return kVfsName;
}

}  // namespace Engine
