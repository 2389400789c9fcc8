#pragma once
// CornerSettings: the switches a grown-up sets in the grown-ups' corner: tap-to-place, the music
// and effects volumes, calm motion, strong outlines on the pieces' places, bigger tray pieces,
// the play-time limit and the child lock. Kept in the preferences store under "grown_ups_corner"
// as compact JSON, written only when a grown-up changes something (a fresh install has no such
// key). Reading is defensive: a field that does not read, or holds a value the corner does not
// offer, keeps its default and is logged; a text that does not parse at all gives the defaults.
// Thread safety: main thread only.
#include <array>
#include <string_view>

struct CornerSettings {
    /// The preferences key of the record.
    static constexpr const char* kKey = "grown_ups_corner";
    /// Volume steps: off, low, medium, high (the default: every sound as loud as before).
    static constexpr int kVolumeSteps = 4;
    static constexpr int kLoudest = kVolumeSteps - 1;
    /// The play-time limits on offer, minutes (0: no limit).
    static constexpr std::array<int, 4> kPlayMinutes = {0, 10, 20, 30};

    bool tapToPlace = true;
    int musicVolume = kLoudest;    // a volume step, 0 .. kLoudest
    int effectsVolume = kLoudest;  // a volume step, 0 .. kLoudest
    bool reducedMotion = false;    // fades instead of bounces, pulses, shakes and flights
    bool highContrast = false;     // a strong outline and pattern on a piece's place
    bool biggerPieces = false;     // larger pieces in the tray
    int playMinutes = 0;           // one of kPlayMinutes
    bool childLock = false;        // back on home stays in the game, the window full screen

    bool operator==(const CornerSettings&) const = default;

    /// The stored fields, in their stored order (for the JSON record serializer).
    template <class V>
    void Fields(V& v) {
        v("tapToPlace", tapToPlace);
        v("musicVolume", musicVolume);
        v("effectsVolume", effectsVolume);
        v("reducedMotion", reducedMotion);
        v("highContrast", highContrast);
        v("biggerPieces", biggerPieces);
        v("playMinutes", playMinutes);
        v("childLock", childLock);
    }

    /// The volume (0..1) of a step; a step outside the range reads as the nearest one.
    static float VolumeOf(int step);
    /// The stored record, or the defaults when none is stored; what does not read is logged.
    static CornerSettings Load();
    /// Reads a stored text (see Load).
    static CornerSettings Parse(std::string_view text);
    /// Writes the record under kKey and commits the store.
    void Save() const;
};
