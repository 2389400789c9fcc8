#pragma once
// The media layer's per-frame work: ends silent voices whose clip ran out and steps every video
// player (finished prepares, playback). Runs on the unscaled clock, as sound and video do on a
// device: a time scale of 0 does not stop them.
// Thread safety: main thread only.

namespace Engine {

class MediaSystem {
public:
    /// Does one frame of media work; the engine calls it once per frame.
    static void Step(double unscaledDeltaSeconds);
    /// Registers Step into the frame's Network phase (after input, before the updates), with
    /// the frame's unscaled delta; calling it again changes nothing.
    static void Install();
    /// Removes the frame hook.
    static void Uninstall();
};

}  // namespace Engine
