#pragma once
// Test helper: what the game's managers meet on a device, made local and repeatable. A fresh
// data folder, the build's compiled content as the resources folder, a silent audio device
// stepped by the frame loop, the network reachable, and analytics and push-messaging clients
// that answer at once (or fail when asked to). Declare it before the Harness, so the scene is
// torn down while all of this still exists.
#include <filesystem>

#include "engine/core/harness.h"
#include "engine/core/resources.h"
#include "engine/io/network_reachability.h"
#include "engine/media/media_services.h"
#include "engine/media/media_system.h"
#include "engine/media/silent_audio_device.h"
#include "engine/tween/tweens.h"
#include "tests/engine/io/temp_data_folder.h"
#include "tests/qor/firebase/service_test_env.h"

namespace GameTesting {

using QorTesting::ServiceOptions;
using QorTesting::StepUntil;

/// The compiled content folder of this build.
inline std::filesystem::path ContentFolder() {
    return std::filesystem::path(SP_BINARY_DIR) / "content";
}

class GameTestEnv {
public:
    explicit GameTestEnv(const ServiceOptions& options = {}) : m_services(options) {
        Engine::Resources::SetRoot(ContentFolder());
        Engine::MediaServices::SetAudio(&m_audio);
        Engine::MediaSystem::Install();
        Engine::Tweens::Install();
        Engine::NetworkReachability::SetOverride(
            Engine::Reachability::ReachableViaLocalAreaNetwork);
    }
    ~GameTestEnv() {
        Engine::NetworkReachability::SetOverride(std::nullopt);
        Engine::Tweens::KillAll();
        Engine::Tweens::Uninstall();
        Engine::MediaSystem::Uninstall();
        Engine::MediaServices::SetAudio(nullptr);
    }
    GameTestEnv(const GameTestEnv&) = delete;
    GameTestEnv& operator=(const GameTestEnv&) = delete;

    /// The data folder of this test.
    const std::filesystem::path& DataPath() const { return m_data.Path(); }
    /// The silent audio device.
    Engine::SilentAudioDevice& Audio() { return m_audio; }

private:
    Engine::Testing::TempDataFolder m_data;
    QorTesting::ServiceTestEnv m_services;
    Engine::SilentAudioDevice m_audio;
};

}  // namespace GameTesting
