#pragma once
// Test helper: what the game's managers meet on a device, made local and repeatable. A fresh
// data folder, the build's compiled content as the resources folder, a silent audio device
// stepped by the frame loop, the network reachable, and analytics and push-messaging clients
// that answer at once (or fail when asked to). Declare it before the Harness, so the scene is
// torn down while all of this still exists.
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/harness.h"
#include "engine/core/resources.h"
#include "engine/io/network_reachability.h"
#include "engine/media/media_services.h"
#include "engine/media/media_system.h"
#include "engine/media/silent_audio_device.h"
#include "qor/firebase/firebase_message_manager.h"
#include "qor/firebase/firebase_services.h"
#include "qor/firebase/ga_manager.h"
#include "services/analytics/analytics_client.h"
#include "services/push_messaging/push_messaging_client.h"
#include "tests/engine/io/temp_data_folder.h"

namespace GameTesting {

/// How the service stand-ins of one test behave.
struct ServiceOptions {
    bool failDependencies = false;  // the dependency check reports UnavailableOther
    int checkLatencyMs = 0;         // how long the dependency check takes
    bool failToken = false;         // the token task faults
    int tokenLatencyMs = 0;         // how long the token task takes
};

/// The compiled content folder of this build.
inline std::filesystem::path ContentFolder() {
    return std::filesystem::path(SP_BINARY_DIR) / "content";
}

class GameTestEnv {
public:
    explicit GameTestEnv(const ServiceOptions& options = {}) {
        Engine::Resources::SetRoot(ContentFolder());
        Engine::MediaServices::SetAudio(&m_audio);
        Engine::MediaSystem::Install();
        Engine::NetworkReachability::SetOverride(
            Engine::Reachability::ReachableViaLocalAreaNetwork);
        InstallServices(options);
    }
    ~GameTestEnv() {
        QOR::FirebaseLib::FA::GAManager::Unload();
        QOR::FirebaseLib::FCM::FirebaseMessageManager::Unload();
        QOR::FirebaseLib::FirebaseServices::SetAnalytics(nullptr);
        QOR::FirebaseLib::FirebaseServices::SetMessaging(nullptr);
        Engine::NetworkReachability::SetOverride(std::nullopt);
        Engine::MediaSystem::Uninstall();
        Engine::MediaServices::SetAudio(nullptr);
    }
    GameTestEnv(const GameTestEnv&) = delete;
    GameTestEnv& operator=(const GameTestEnv&) = delete;

    /// Replaces the service clients (before anything touches them).
    static void InstallServices(const ServiceOptions& options) {
        Services::AnalyticsSettings analytics;
        analytics.checkLatencyMs = options.checkLatencyMs;
        analytics.failDependencies = options.failDependencies;
        QOR::FirebaseLib::FirebaseServices::SetAnalytics(
            std::make_unique<Services::AnalyticsClient>(analytics));
        Services::PushMessagingSettings push;
        push.latencyMs = options.tokenLatencyMs;
        push.fail = options.failToken;
        QOR::FirebaseLib::FirebaseServices::SetMessaging(
            std::make_unique<Services::PushMessagingClient>(push));
    }

    /// The data folder of this test.
    const std::filesystem::path& DataPath() const { return m_data.Path(); }
    /// The silent audio device.
    Engine::SilentAudioDevice& Audio() { return m_audio; }

private:
    Engine::Testing::TempDataFolder m_data;
    Engine::SilentAudioDevice m_audio;
};

/// Steps frames until done() holds, pausing a millisecond between frames so work on the
/// services' worker threads can finish; false after `realSeconds` of real time.
template <class Done>
bool StepUntil(Engine::Harness& harness, Done done, double realSeconds = 5.0) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        harness.StepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace GameTesting
