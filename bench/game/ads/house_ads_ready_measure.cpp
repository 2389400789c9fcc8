// Whole-process measurement of the in-house ad network in the real game: from main to the first
// in-house creative ready, with the game's own scenes (start-up scene, then the game scene whose
// navigator makes the ads front), the local ad server on a free loopback port, the real clock
// with the frame limiter, the compiled content and a fresh data folder.
//   game_house_ads_ready_measure [content-folder]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/io/data_folder.h"
#include "engine/media/media_services.h"
#include "engine/media/media_system.h"
#include "engine/media/silent_audio_device.h"
#include "engine/tween/tweens.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_scenes.h"
#include "game/scene/game_scene.h"
#include "qor/admob/ads_manager.h"
#include "qor/pim_ads/pim_ads_manager.h"
#include "tools/house_ad_server/house_ad_server.h"

int main(int argc, char** argv) {
    const auto mainStart = std::chrono::steady_clock::now();
    const std::filesystem::path content = argc > 1 ? argv[1] : SP_CONTENT_DIR;
    const auto data = std::filesystem::temp_directory_path() /
                      ("sp-house-ads-measure-" + std::to_string(::getpid()));
    Engine::Log::SetConsoleEnabled(false);
    Engine::DataFolder::SetOverride(data);
    Engine::Resources::SetRoot(content);
    Engine::SpriteRegistry::AddSearchFolder(content / "sprites");
    Engine::SilentAudioDevice audio;
    Engine::MediaServices::SetAudio(&audio);
    Engine::MediaSystem::Install();

    Tools::HouseAdServerOptions options;
    options.port = 0;
    options.apiKey = "measure-key";
    options.requestLogPath = "/dev/null";
    Tools::HouseAdServer server(options);
    if (!server.Start()) return 1;
    // As ./play hands them to the game.
    ::setenv("HOUSE_AD_URL", server.ApiBaseUrl().c_str(), 1);
    ::setenv("HOUSE_AD_API_KEY", options.apiKey.c_str(), 1);

    int frames = 0;
    bool ready = false;
    double sceneMs = 0;
    {
        Engine::RealClock clock;
        Engine::Runtime runtime(clock);
        Engine::UiSystem::Install();
        Engine::Tweens::Install();
        GameScenes::Register({[] { GameScene::BuildUi(); }});
        Engine::SceneManager::LoadScene(GameScenes::kStartScene);
        double nextFrame = clock.Now();
        auto since = [&] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                             mainStart)
                .count();
        };
        while (frames < 3600) {
            runtime.RunFrame();
            ++frames;
            if (DataManager::instance() && sceneMs == 0) sceneMs = since();
            if (DataManager::instance()) {
                QOR::Ads::PimAdsManager* inHouse = QOR::Ads::AdsManager::Instance().PimAdsControl();
                if (inHouse && inHouse->HasAdsFromServer()) {
                    ready = true;
                    break;
                }
            }
            const int fps = Engine::Time::targetFrameRate();
            nextFrame += 1.0 / (fps > 0 ? fps : 60);
            clock.SleepUntil(nextFrame);
        }
        std::printf("main -> game scene's first frame: %.0f ms\n", sceneMs);
        std::printf("main -> first in-house creative ready: %.0f ms (%d frames)%s\n", since(),
                    frames, ready ? "" : " NOT READY");
    }
    server.Stop();
    Engine::MediaSystem::Uninstall();
    Engine::MediaServices::SetAudio(nullptr);
    std::error_code error;
    std::filesystem::remove_all(data, error);
    return ready ? 0 : 1;
}
