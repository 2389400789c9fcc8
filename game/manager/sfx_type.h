#pragma once
// The sound requests every part of the game asks SoundManager::PlaySFX for.
// Thread safety: a plain enumeration; any thread.

enum class SFXType {
    Snap = 0,            // a piece snapped into place
    OpenNewPicture = 1,  // a new picture opened
    Win = 2,             // a picture was completed
    Success = 3,         // the success cheer, then the menu music
    Ingame = 4,          // a puzzle opened: one in-game tune becomes the background music
    Main = 5,            // the menu music becomes the background music
    OpenNewFrame = 6,    // a frame was unlocked: a cheer, then the menu music again
    Touch = 7,           // a button click
    Touch2 = 8,          // a header button click
};
