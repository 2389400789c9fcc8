#pragma once
// FrameSt: one decorative frame; its sprite name selects per-frame layout values.
// Thread safety: shared read-only data, main thread.

#include <string>

#include "game/content/content_sprite.h"

class ContentCatalogueReader;

class FrameSt {
public:
    /// The frame's title (not shown by the game).
    const std::string& Title() const { return title; }
    /// The frame image.
    const ContentSprite& Picture() const { return picture; }

private:
    friend class ContentCatalogueReader;
    std::string title;
    ContentSprite picture;
};
