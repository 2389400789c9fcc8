#pragma once
// Plugs the UI into the frame. Install registers (idempotently, by key):
//   Input phase  "engine.ui.input"   drains the InputQueue: input state, `back`, screen resizes,
//                                    quit requests, then pointer events through the event system
//                                    (canvases and layouts are brought up to date first)
//   Render phase "engine.ui.render"  builds the draw list and draws it (UiRenderer::RenderFrame)
// Thread safety: main thread only.

namespace Engine {

class UiSystem {
public:
    /// Registers the UI's frame hooks and forgets old input and pointer state.
    static void Install();
    /// Removes the UI's frame hooks.
    static void Uninstall();
    /// The input phase's work (exposed for benchmarks and tools).
    static void ProcessInput();
};

}  // namespace Engine
