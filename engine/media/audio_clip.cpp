/*
 * Ties a loaded sound to the audio device that holds it. Each factory stamps the new clip with the
 * current audio generation, and Device() compares that stamp with the generation in force. The
 * destructor goes through the same check, so an id is unloaded only while its own generation is
 * current.
 */
#include "engine/media/audio_clip.h"

#include "engine/core/log.h"
#include "engine/media/audio_device.h"
#include "engine/media/media_services.h"

namespace Engine {

AudioClip::AudioClip(int clipId, double length, std::string name, unsigned deviceGeneration)
    : m_clipId(clipId),
      m_length(length),
      m_name(std::move(name)),
      m_deviceGeneration(deviceGeneration) {}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path) {
    AudioDevice* device = MediaServices::Audio();
    if (!device) {
        Log::Error("Audio clip not loaded: no audio device for " + path.string());
        return nullptr;
    }
    const auto handle = device->LoadClip(path);
    if (!handle) return nullptr;  // the device logged why
    return std::shared_ptr<AudioClip>(new AudioClip(
        handle->id, handle->length, path.stem().string(), MediaServices::AudioGeneration()));
}

// The clip takes over the id: its destructor unloads it, so wrap an id only once.
std::shared_ptr<AudioClip> AudioClip::FromDevice(int clipId, double lengthSeconds,
                                                 std::string name) {
    return std::shared_ptr<AudioClip>(
        new AudioClip(clipId, lengthSeconds, std::move(name), MediaServices::AudioGeneration()));
}

AudioClip::~AudioClip() {
    if (AudioDevice* device = Device()) device->UnloadClip(m_clipId);
}

AudioDevice* AudioClip::Device() const {
    // A clip stamped 3 gets null once the generation is 4.
    if (MediaServices::AudioGeneration() != m_deviceGeneration) return nullptr;
    return MediaServices::Audio();
}

}  // namespace Engine
