#pragma once
// A picture template as plain data: the UI image whose sprite is the board picture, with one
// child image per piece at its final place. The play screen builds its board from a copy.
// Thread safety: plain data; read-only once loaded, main thread.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/content/content_sprite.h"

struct PieceTemplate {
    std::string name;          // the child object's name (the piece's group id)
    ContentSprite sprite;      // the piece, cropped to its ink
    Engine::Vector2 position;  // centre relative to the picture's centre, reference pixels, y up
    Engine::Vector2 size;      // reference pixels
};

struct PictureTemplate {
    int mode = 0;          // 100 Shape by Shape, 200 Hidden Shape, 300 Special Mode
    std::string name;      // template object name: title while played, name on completion
    ContentSprite sprite;  // the board sprite; its name identifies the picture in progress
    ContentSprite full;    // the finished picture with every piece drawn
    ContentSprite shape;   // Shape by Shape: the pieces alone, without the backdrop
    std::vector<PieceTemplate> children;  // child i is the target of piece i
};
