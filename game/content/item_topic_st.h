#pragma once
// ItemTopicSt: a declared topic record that the game does not read.
// Thread safety: plain data, main thread.

#include <string>
#include <vector>

#include "game/content/content_sprite.h"

class ItemTopicSt {
public:
    ContentSprite picture;
    bool status = false;
    std::string title;
    std::vector<ContentSprite> puzzles;
};
