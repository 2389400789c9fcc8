#pragma once
// One game per data folder: the first process to take "shape-puzzle.lock" in the folder holds it
// until it exits (the kernel lets go of it when the process dies, however it dies), and a
// second process learns who holds it, so it can run without writing instead of mixing its saves
// with the first one's.
// Thread safety: main thread only.

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

class DataFolderLock {
public:
    /// Takes the folder's lock for the rest of the process (again for the same folder: true).
    /// False when another process holds it; `holder` then gets its process id, if known.
    /// A lock file that cannot be made at all counts as taken (logged): there is nothing to share.
    static bool Acquire(const std::filesystem::path& folder, std::optional<long>* holder = nullptr);
    /// Lets go of the lock (tests; the process's exit does the same).
    static void Release();
};

}  // namespace Engine
