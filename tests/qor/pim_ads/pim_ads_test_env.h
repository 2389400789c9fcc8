#pragma once
// Test helper for the in-house network: a fresh data folder named after the process, service
// stand-ins that answer at once, the real local ad server on a free loopback port, the headless
// UI harness, and a configuration that points at that server. Everything is undone at the end.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/backend/ffmpeg/ffmpeg_video_decoder.h"
#include "engine/core/resources.h"
#include "engine/io/data_folder.h"
#include "engine/io/network_reachability.h"
#include "engine/io/player_prefs.h"
#include "engine/io/url_opener.h"
#include "engine/media/media_services.h"
#include "engine/media/media_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_harness.h"
#include "qor/pim_ads/pim_ads_config.h"
#include "qor/pim_ads/pim_ads_manager.h"
#include "qor/pim_ads/pim_ads_networking.h"
#include "tests/qor/firebase/service_test_env.h"
#include "tests/support/grown_up_gate.h"
#include "tools/house_ad_server/house_ad_server.h"

namespace PimAdsTesting {

inline constexpr const char* kApiKey = "test-key-0123456789";

/// An empty object that hosts callbacks handed to the main thread (SafeCallBack).
struct Host : Engine::NeverCloned<Host, QOR::Ads::SafeCallBack> {};

/// The data folder of this test process (kept across the fixture's "runs").
inline std::filesystem::path DataDir() {
    return std::filesystem::temp_directory_path() / ("sp_pim_ads_" + std::to_string(::getpid()));
}

/// Points the data folder at DataDir() while alive (created empty at the first one).
struct DataFolderGuard {
    explicit DataFolderGuard(bool wipe = true) {
        if (wipe) std::filesystem::remove_all(DataDir());
        Engine::DataFolder::SetOverride(DataDir());
    }
    ~DataFolderGuard() {
        Engine::PlayerPrefs::Close();
        Engine::DataFolder::ClearOverride();
    }
};

/// A local ad server on a free port.
inline Tools::HouseAdServerOptions ServerOptions(int creatives = 3) {
    Tools::HouseAdServerOptions options;
    options.port = 0;
    options.apiKey = kApiKey;
    options.requestLogPath = "/dev/null";
    options.creatives = creatives;
    return options;
}

/// A configuration that talks to `apiBaseUrl` with the test key.
inline std::unique_ptr<QOR::Ads::PimAdsConfig> ConfigFor(const std::string& apiBaseUrl) {
    auto config = std::make_unique<QOR::Ads::PimAdsConfig>();
    config->urlMain = config->urlDev = apiBaseUrl;
    config->apiKey = kApiKey;
    config->enableLog = true;
    return config;
}

/// One run of the game's in-house side: harness, services and configuration. The server and the
/// data folder are the caller's, so a second run can share them.
class PimAdsRun {
public:
    explicit PimAdsRun(const Tools::HouseAdServer& server, int width = 1920, int height = 1080)
        : harness(1, width, height) {
        Engine::Resources::SetRoot(std::filesystem::path(SP_SOURCE_DIR) / "qor/firebase/resources");
        QOR::Ads::PimAdsNetworking::Reset();
        QOR::Ads::PimAdsManager::SetConfig(ConfigFor(server.ApiBaseUrl()));
        Engine::UrlOpener::SetRecording(true);
        Engine::UrlOpener::ClearRecorded();
        // The game's decoder, so downloaded videos are checked and played as in the app.
        Engine::MediaServices::SetVideoDecoderFactory(Engine::FfmpegVideoDecoder::Factory());
        Engine::MediaSystem::Install();
        Engine::Tweens::Install();
    }
    ~PimAdsRun() {
        harness.Quit();
        QOR::Ads::PimAdsNetworking::Reset();
        QOR::Ads::PimAdsManager::SetConfig(nullptr);
        Engine::NetworkReachability::SetOverride(std::nullopt);
        Engine::Resources::SetRoot("resources");
        Engine::Tweens::Uninstall();
        Engine::MediaSystem::Uninstall();
        Engine::MediaServices::SetVideoDecoderFactory({});
    }
    PimAdsRun(const PimAdsRun&) = delete;
    PimAdsRun& operator=(const PimAdsRun&) = delete;

    /// A manager on its own object, set up.
    QOR::Ads::PimAdsManager* StartManager() {
        manager = Engine::GameObject::Create("AdsManager")->AddComponent<QOR::Ads::PimAdsManager>();
        manager->Setup();
        return manager;
    }

    /// Steps frames (a millisecond of real time between them, for the loopback transfers)
    /// until done() holds; false after `realSeconds`.
    bool Until(const std::function<bool()>& done, double realSeconds = 30.0) {
        return QorTesting::StepUntil(harness, done, realSeconds);
    }

    QorTesting::ServiceTestEnv services;
    Engine::UiHarness harness;
    /// A grown-up who passes the parental gate, unless a test says otherwise.
    Testing::GrownUpGate grownUp;
    QOR::Ads::PimAdsManager* manager = nullptr;
};

}  // namespace PimAdsTesting
