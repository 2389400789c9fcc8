#pragma once
// The persistent data folder: where preferences, cached files and the device id live.
// $XDG_DATA_HOME/shape-puzzle, else ~/.local/share/shape-puzzle, unless an override is set
// (--data-dir DIR, or a temporary folder in tests). The folder is created when missing.
// Thread safety: any thread; the override is guarded by a lock.

#include <filesystem>

namespace Engine {

class DataFolder {
public:
    /// The folder's absolute path, created when missing (a failure to create it is logged).
    static std::filesystem::path Path();
    /// Uses this folder from now on (made absolute); an empty path clears the override.
    static void SetOverride(const std::filesystem::path& path);
    /// Forgets the override: back to the XDG location.
    static void ClearOverride();
    /// The folder Path() would use, without creating it.
    static std::filesystem::path Resolve();
};

}  // namespace Engine
