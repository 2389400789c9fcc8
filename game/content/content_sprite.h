#pragma once
// A sprite as the content catalogue names it: the name the game stores and compares, the PNG
// that holds it and its size in reference pixels. Nothing is decoded here; whoever draws the
// sprite loads the file on first use.
// Thread safety: plain data; read from any thread, written by the loader only.

#include <string>

struct ContentSprite {
    std::string name;  // sprite name, e.g. "owl" or "khung day leo"
    std::string file;  // absolute path of the PNG
    int width = 0;     // reference pixels
    int height = 0;

    /// Whether this names a sprite at all.
    bool IsSet() const { return !name.empty(); }
};
