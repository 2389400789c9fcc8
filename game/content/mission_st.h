#pragma once
// MissionSt: the mission that unlocks the frame of the same index.
// Thread safety: shared read-only data, main thread.

#include "game/content/content_sprite.h"

class ContentCatalogueReader;

class MissionSt {
public:
    /// Completed pictures (all modes together) at which the mission is met.
    int NumberPicture() const { return numberPicture; }
    /// The frame image the reward panel shows when this mission's frame unlocks.
    const ContentSprite& PictureFrame() const { return pictureFrame; }

private:
    friend class ContentCatalogueReader;
    int numberPicture = 0;
    ContentSprite pictureFrame;
};
