#pragma once
// Files in the persistent data folder, named by short paths relative to it.
// Saves go through a temporary file that is synced and renamed, so a crash leaves either the
// old file or the new one, never half of one. A short path that is empty, absolute or climbs
// out of the folder ("../x") is refused with an error line.
// Thread safety: any thread; concurrent saves of the same short path end with one of them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Files {
public:
    /// The data folder, "/", then the short path; absent (and logged) when it escapes the folder.
    static std::optional<std::filesystem::path> FullPath(std::string_view shortPath);
    /// Writes the bytes atomically, creating folders on the way; false (logged) on failure.
    static bool Save(std::string_view shortPath, std::span<const std::uint8_t> bytes);
    /// Writes the text atomically; false (logged) on failure.
    static bool Save(std::string_view shortPath, std::string_view text);
    /// The file's bytes; absent when it does not exist (no log) or cannot be read (logged).
    static std::optional<std::vector<std::uint8_t>> Load(std::string_view shortPath);
    /// The file's contents as text; absent like Load.
    static std::optional<std::string> LoadText(std::string_view shortPath);
    /// Whether a regular file exists at the short path.
    static bool Exists(std::string_view shortPath);
    /// Copies a file; the destination must not exist yet. False (logged) on failure.
    static bool Copy(std::string_view sourceShortPath, std::string_view destShortPath);
    /// Copies a file over the destination atomically, streaming it (a large file is never held
    /// in memory). False (logged) on failure, the destination then as it was.
    static bool CopyReplacing(std::string_view sourceShortPath, std::string_view destShortPath);
    /// Deletes a file; a missing file is fine. False (logged) only when removal fails.
    static bool Delete(std::string_view shortPath);

    /// Writes bytes to any absolute path atomically (temporary file, fsync, rename, fsync folder).
    static bool WriteAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes);
    /// Deletes the temporary files that saves of processes no longer running left anywhere in
    /// the data folder (a save killed before its rename); a live process's stay. Call it only
    /// while holding the folder's lock. Returns how many went (logged when any).
    static int RemoveUnfinishedSaves();
};

}  // namespace Engine
