#pragma once
// A sound loaded into the installed audio device (WAV or OGG), shared by the sources that play it.
// Thread safety: main thread only.

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

class AudioDevice;

class AudioClip {
public:
    /// Loads a file into the installed audio device; null (with a log line) when there is no
    /// device or the file is missing or not a WAV/OGG clip.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);
    /// Wraps a clip already loaded into the installed device (generated sounds, tests).
    static std::shared_ptr<AudioClip> FromDevice(int clipId, double lengthSeconds,
                                                 std::string name);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Length in seconds.
    double length() const { return m_length; }
    /// The file's base name (without extension), or the given name.
    const std::string& name() const { return m_name; }
    /// The device's id of the clip.
    int DeviceClipId() const { return m_clipId; }
    /// The device the clip lives in, or null when that device has been replaced or removed.
    AudioDevice* Device() const;

private:
    AudioClip(int clipId, double length, std::string name, unsigned deviceGeneration);

    int m_clipId = 0;
    double m_length = 0.0;
    std::string m_name;
    unsigned m_deviceGeneration = 0;
};

}  // namespace Engine
