#pragma once
// What the frame and reward panels share about progress: the number of completed pictures that
// missions count (every mode together), and unlocking a frame in the progress record, saved at
// once.
// Thread safety: main thread only.

namespace FrameProgress {

/// Entries of the three progress lists together (0 before the data manager exists).
int CompletedPictures();
/// Sets frame `id` unlocked and saves the progress record; false (logged) when there is no such
/// frame flag or no data manager.
bool UnlockFrame(int id);

}  // namespace FrameProgress
