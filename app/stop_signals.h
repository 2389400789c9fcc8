#pragma once
// SIGTERM and SIGINT as a polite request to stop: the handler only records the signal, and the
// game's loops look at it once a frame, so a stop ends the run at the next frame with the same
// saves as a normal quit instead of killing the process mid-frame.
// Thread safety: Install on the main thread; Received from any thread.

namespace ShapePuzzle {

class StopSignals {
public:
    /// Routes SIGTERM and SIGINT to the flag from now on (replacing earlier handlers).
    static void Install();
    /// The stop signal received since Install (SIGTERM or SIGINT), or 0.
    static int Received();
    /// "SIGTERM", "SIGINT" or "signal N".
    static const char* Name(int signal);
};

}  // namespace ShapePuzzle
