#pragma once
// HalfDonePictures: the placed pieces of pictures a child left before finishing them, so a
// picture opened again is as it was. One entry a picture and mode, kept in the preferences store
// under "half_done_pictures" as JSON ({"100/owl": {"placed": [0, 2], "hidden": []}, ...}): the
// ids of the placed pieces (board child indices) and, in Hidden Shape, the drawn hidden pieces.
// It is written at every snap and cleared when the picture is finished (the key goes when
// nothing is kept). Reading is defensive:
// an entry that does not read is dropped and logged, and the picture starts afresh; the screen
// checks the ids against its board.
// Thread safety: main thread only.

#include <optional>
#include <string>
#include <vector>

struct HalfDonePicture {
    std::vector<int> placed;  // board child indices of the placed pieces, in id order
    std::vector<int> hidden;  // Hidden Shape: the drawn hidden pieces, in draw order
    bool operator==(const HalfDonePicture&) const = default;
};

class HalfDonePictures {
public:
    /// The preferences key of the kept pictures.
    static constexpr const char* kKey = "half_done_pictures";
    /// Most pictures kept; the oldest entry gives way to a new one.
    static constexpr std::size_t kMaxPictures = 64;

    /// The kept state of a picture (its sprite name) in a mode; empty when none is kept or the
    /// entry does not read (logged).
    static std::optional<HalfDonePicture> Find(int mode, const std::string& picture);
    /// Keeps the state of a picture, written at once.
    static void Keep(int mode, const std::string& picture, const HalfDonePicture& state);
    /// Forgets a picture (it was finished, or its entry does not fit its board), written at once.
    static void Forget(int mode, const std::string& picture);
};
