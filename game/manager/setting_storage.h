#pragma once
// The settings record: the chosen frame, the mute switch, the privacy flag and the language a
// grown-up chose. Stored as compact JSON under Const::SETTING_STORAGE, keys in the order of
// Fields; "language" is written only once chosen, so records from before it read unchanged.
// Thread safety: main thread only.

#include <string>
#include <utility>

class SettingStorage {
public:
    /// Index of the chosen frame (square and wide alike); -1 until the first run sets it.
    int IdxFrameChoosed() const { return idxFrameChoosed; }
    /// Sets the chosen frame index.
    void SetIdxFrameChoosed(int index) { idxFrameChoosed = index; }
    /// Whether all sound is switched off.
    bool MuteSound() const { return muteSound; }
    /// Sets the mute switch.
    void SetMuteSound(bool mute) { muteSound = mute; }
    /// The stored privacy flag.
    bool Privacy() const { return privacy; }
    /// Sets the privacy flag.
    void SetPrivacy(bool value) { privacy = value; }
    /// The language a grown-up chose ("fr"), empty to follow the system's.
    const std::string& Language() const { return language; }
    /// Sets the chosen language (empty: the system's).
    void SetLanguage(std::string value) { language = std::move(value); }

    /// The stored fields, in their stored order (for the JSON record serializer).
    template <class V>
    void Fields(V& v) {
        v("idxFrameChoosed", idxFrameChoosed);
        v("muteSound", muteSound);
        v("privacy", privacy);
        v.Optional("language", language);
    }

private:
    int idxFrameChoosed = -1;
    bool muteSound = false;
    bool privacy = false;
    std::string language;
};
