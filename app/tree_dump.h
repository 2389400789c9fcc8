#pragma once
// The live scene as text, for scripted runs checked from outside the program: every object under
// the scene roots (depth first, in sibling order), one line each:
//   PATH TAB ACTIVE [TAB X,Y,W,H [TAB TEXT [TAB SPRITE TAB R,G,B,A]]]
// ACTIVE is 1 when the object is active in the hierarchy, else 0. UI objects (those with a
// RectTransform inside a canvas) add their rectangle on screen in whole pixels, origin at the
// bottom-left and y up (the scripts' pointer space); an object with a Text adds its text, with
// line breaks and tabs written as \n and \t; an object with an Image adds (after its text, empty
// without one) the sprite's name (empty without a sprite) and its colour, each channel 0..255.
// Thread safety: main thread only.

#include <string>

namespace ShapePuzzle {

/// The dump of the whole scene.
std::string DumpTree();

}  // namespace ShapePuzzle
