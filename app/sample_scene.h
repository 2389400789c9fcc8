#pragma once
// The engine sample scene the app shows until the game's scenes exist: a camera with a
// background colour, a canvas with the content's background (or a solid colour), a few pictures
// (content sprites when the build's content folder has them, solid shapes otherwise), the title
// "Shape Puzzle" and a play button that pulses and throws confetti when tapped.
// Objects: "Main Camera", "Canvas", "Canvas/Background", "Canvas/Title", "Canvas/Pictures/...",
// "Canvas/PlayButton", "Canvas/Confetti".
// Thread safety: main thread only.

namespace ShapePuzzle {

/// Name the sample scene is registered under.
inline constexpr const char* kSampleSceneName = "Sample";

/// Builds the sample scene into the current (empty) scene.
void BuildSampleScene();

}  // namespace ShapePuzzle
