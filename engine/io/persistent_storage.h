#pragma once
// Makes what was written into the data folder survive the process. On the desktop a file is on
// disk once written and closed, so Flush does nothing. In a browser the data folder is an
// in-memory copy of the page's IndexedDB store: Flush copies the changed files back (in the
// background; a flush asked for while one runs follows it), and Refusal says why the browser
// gave the game no store (private mode, quota), empty when it did.
// Thread safety: main thread only.

#include <string>

namespace Engine {

class PersistentStorage {
public:
    /// Starts writing the data folder's changes to lasting storage.
    static void Flush();
    /// Why the browser refused lasting storage; empty when it is available (always on the desktop).
    static std::string Refusal();
};

}  // namespace Engine
