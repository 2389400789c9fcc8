#pragma once
// The command-line switches the I/O layer understands, applied in one call from main():
//   --data-dir DIR   persistent data folder override
//   --offline        network reachability forced to NotReachable (web requests fail at once)
//   --headless       URLs are recorded instead of opened
// Other arguments are left alone for the caller's own parsing.
// Thread safety: main thread, before the engine starts.

namespace Engine {

class IoOptions {
public:
    /// Applies the switches found in argv; false (logged) when --data-dir has no folder.
    static bool ApplyCommandLine(int argc, const char* const* argv);
};

}  // namespace Engine
