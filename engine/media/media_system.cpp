/*
 * Drives media by advancing the installed audio device, if there is one, and then the video
 * players. Install hangs this on the frame hooks under a fixed key, and Uninstall removes it by
 * the same key.
 */
#include "engine/media/media_system.h"

#include "engine/core/frame_hooks.h"
#include "engine/core/time.h"
#include "engine/media/audio_device.h"
#include "engine/media/media_services.h"
#include "engine/media/video_player.h"

namespace Engine {

void MediaSystem::Step(double unscaledDeltaSeconds) {
    if (AudioDevice* audio = MediaServices::Audio()) audio->Update(unscaledDeltaSeconds);
    VideoPlayer::StepAll(unscaledDeltaSeconds);
}

namespace {
constexpr const char* kHookKey = "engine.media";
}  // namespace

void MediaSystem::Install() {
    FrameHooks::Set(kHookKey, FramePhase::Network, [] { Step(Time::unscaledDeltaTime()); });
}

void MediaSystem::Uninstall() {
    FrameHooks::Remove(std::string_view(kHookKey));
}

}  // namespace Engine
