/*
 * Picks the folder for the game's persistent data and creates it on request. An override, held in
 * a function-local static behind a mutex, wins; otherwise the environment and then the user's
 * account record decide. Path builds on Resolve, so both give the same answer for the same
 * settings.
 */
#include "engine/io/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace Engine {
namespace {

constexpr const char* kFolderName = "shape-puzzle";

std::mutex& OverrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& OverridePath() {
    static std::filesystem::path path;
    return path;
}

// HOME counts if it is absolute; the password entry stands in for it, and the temporary folder is
// the last resort.
std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

std::filesystem::path XdgFolder() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / kFolderName;
    return HomeFolder() / ".local" / "share" / kFolderName;
}

}  // namespace

std::filesystem::path DataFolder::Resolve() {
    {
        // The copy for the caller is made while the lock is still held.
        std::lock_guard lock(OverrideMutex());
        if (!OverridePath().empty()) return OverridePath();
    }
    return XdgFolder();
}

std::filesystem::path DataFolder::Path() {
    std::filesystem::path folder = Resolve();
    // With an error code the call does not throw on a file system error, and the folder is
    // returned even if it could not be made.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Log::Error("Data folder " + folder.string() + " cannot be created: " + error.message());
    }
    return folder;
}

void DataFolder::SetOverride(const std::filesystem::path& path) {
    std::filesystem::path absolute;
    if (!path.empty()) {
        std::error_code error;
        absolute = std::filesystem::absolute(path, error).lexically_normal();
        if (error) absolute = path;
    }
    // A trailing separator would leave an empty last component; keep paths in one form.
    if (!absolute.empty() && !absolute.has_filename() && absolute != absolute.root_path()) {
        // "/tmp/x/" becomes "/tmp/x", while "/" stays as it is.
        absolute = absolute.parent_path();
    }
    std::lock_guard lock(OverrideMutex());
    OverridePath() = absolute;
}

void DataFolder::ClearOverride() {
    std::lock_guard lock(OverrideMutex());
    OverridePath().clear();
}

}  // namespace Engine
