// Whole-process measurement of the in-house ad network against the local ad server on the
// software renderer: the time from the manager's set-up to the first server creative ready
// (frames paced at 60 per second, as the game runs them), and the cost of a frame while the
// in-house rewarded video plays (engine frame + software render, unpaced). Writes screenshots of
// the interstitial, the rewarded video, its stop popup and its end card.
//   pim_ads_format_measure [WxH] [screenshot-folder]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/io/data_folder.h"
#include "engine/io/url_opener.h"
#include "engine/media/video_player.h"
#include "engine/tween/tweens.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_harness.h"
#include "qor/pim_ads/format/interstitials_ads_format.h"
#include "qor/pim_ads/format/video_reward_ads_format.h"
#include "qor/pim_ads/pim_ads_manager.h"
#include "tools/house_ad_server/house_ad_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Drives the in-house ad manager against a local ad server on a headless backend, first until its
// creatives are ready, then through an interstitial and a rewarded video. Waiting for a condition
// goes through a loop paced in real time, while frame costs come from steps run back to back.
// Backend and server are created before the harness and outlive it, so the manager has both for as
// long as frames are stepped. Timings go to standard output and screenshots to the chosen folder.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument the size is 1920x1080. "1280x720" parses, while "1280" has no separator
    // and ends the run with status 2 before anything is opened.
    const auto size = Engine::BackendOptions::ParseSize(argc > 1 ? argv[1] : "1920x1080");
    const std::filesystem::path shots = argc > 2 ? argv[2] : ".";
    if (!size) {
        std::fprintf(stderr, "usage: pim_ads_format_measure [WxH] [screenshot-folder]\n");
        return 2;
    }
    const auto data = std::filesystem::temp_directory_path() /
                      ("sp-pim-ads-measure-" + std::to_string(::getpid()));
    Engine::Log::SetConsoleEnabled(false);
    Engine::DataFolder::SetOverride(data);
    Engine::Resources::SetRoot(SP_CONTENT_DIR);
    Engine::SpriteRegistry::AddSearchFolder(std::filesystem::path(SP_CONTENT_DIR) / "sprites");
    Engine::UrlOpener::SetRecording(true);

    Engine::BackendOptions options;
    options.headless = true;
    options.width = size->width;
    options.height = size->height;
    std::string error;
    auto backend = Engine::CreateBackend(options, &error);
    if (!backend) {
        std::fprintf(stderr, "no headless backend: %s\n", error.c_str());
        return 1;
    }
    backend->InstallMediaServices();

    Tools::HouseAdServerOptions serverOptions;
    serverOptions.port = 0;
    serverOptions.apiKey = "measure-key";
    serverOptions.requestLogPath = "/dev/null";
    Tools::HouseAdServer server(serverOptions);
    if (!server.Start()) return 1;

    // Turns 1 only if no server creative became ready; a failed screenshot prints a message and
    // leaves it alone.
    int status = 0;
    {
        Engine::UiHarness harness(1, size->width, size->height);
        Engine::Tweens::Install();
        auto config = std::make_unique<QOR::Ads::PimAdsConfig>();
        // The address is asked of the running server, and both fields get it, so either choice
        // reaches the local server.
        config->urlMain = config->urlDev = server.ApiBaseUrl();
        config->apiKey = serverOptions.apiKey;
        QOR::Ads::PimAdsManager::SetConfig(std::move(config));

        // Frames paced at 60 per second of real time, as the game's loop runs them.
        auto pacedUntil = [&](const std::function<bool()>& done, int maxFrames) {
            int frames = 0;
            auto next = Clock::now();
            // The condition is tested before each step, so one that already holds costs no frame
            // and returns 0.
            while (!done() && frames < maxFrames) {
                harness.StepFrame();
                ++frames;
                // Deadlines advance from the previous deadline, not from the present time, so a
                // slow frame shortens the next sleeps instead of shifting the pace. After a 30 ms
                // first frame the second still aims at about 33.3 ms.
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
            return frames;
        };
        auto shoot = [&](const char* name) {
            std::string why;
            if (!backend->SaveScreenshot(shots / name, &why)) {
                std::fprintf(stderr, "screenshot %s failed: %s\n", name, why.c_str());
            }
        };

        const auto setupStart = Clock::now();
        auto* manager =
            Engine::GameObject::Create("AdsManager")->AddComponent<QOR::Ads::PimAdsManager>();
        manager->Setup();
        // 1200 frames at 16.667 ms cap the wait at about 20 s when frames keep pace; on a timeout
        // the printed time is the time waited.
        const int readyFrames = pacedUntil([&] { return manager->HasAdsFromServer(); }, 1200);
        const double readyMs = MsSince(setupStart);
        const int allFrames = pacedUntil(
            [&] {
                // One asset that is not able keeps the wait going; an empty list ends it at once.
                for (const auto& asset : manager->ListAdAssets()) {
                    if (!asset->Able()) return false;
                }
                return true;
            },
            1200);
        // Counted from the set-up, so it includes the wait for the first creative.
        const double allMs = MsSince(setupStart);
        std::printf("first creative ready: %.0f ms (%d frames); all %zu ready: %.0f ms\n", readyMs,
                    readyFrames, manager->ListAdAssets().size(), allMs);
        (void)allFrames;
        if (!manager->HasAdsFromServer()) status = 1;

        // Frame costs (engine + software render), unpaced.
        auto measureFrames = [&](const char* what, int count) {
            std::vector<double> frameMs;
            for (int i = 0; i < count; ++i) {
                // The clock is read around a single step, leaving pacing and screenshots out of
                // the sample.
                const auto start = Clock::now();
                harness.StepFrame();
                frameMs.push_back(MsSince(start));
            }
            // Sorting lets the percentiles be read by index: of 120 samples, p50 is index 60 and
            // p95 is index 114. The count must be above zero, since the mean divides by it.
            std::sort(frameMs.begin(), frameMs.end());
            double sum = 0;
            for (double ms : frameMs) sum += ms;
            std::printf(
                "frame %s (%dx%d, engine + software render): mean %.2f ms, p50 %.2f ms, "
                "p95 %.2f ms, max %.2f ms (budget 16.7 ms at 60 fps)\n",
                what, size->width, size->height, sum / frameMs.size(), frameMs[frameMs.size() / 2],
                frameMs[frameMs.size() * 95 / 100], frameMs.back());
        };

        if (manager->ShowInterstitial(nullptr)) {
            harness.StepSeconds(1);
            shoot("pim_interstitial.png");
            measureFrames("during the in-house interstitial", 120);
            harness.StepSeconds(5);
            shoot("pim_interstitial_closeable.png");
            // Closes the interstitial before the rewarded video is asked for.
            manager->InterAds()->Callback_CloseAds();
        }

        if (manager->ShowRewardVideo(nullptr, nullptr)) {
            auto* format = manager->VideoRewardAds();
            auto* player = format->bannerVideo_VideoPlayer.Get();
            // Waits up to 600 frames, about 10 s, so that the samples cover playback rather than
            // the start of the player.
            pacedUntil([&] { return player->isPlaying(); }, 600);
            measureFrames("during the in-house video", 300);
            shoot("pim_video.png");
            harness.StepSeconds(2);
            format->Callback_OnClickCloseAds();
            // One frame has to run after the click for the popup to be in the picture that is
            // saved.
            harness.StepFrame();
            shoot("pim_video_stop_popup.png");
            // Playback must resume here, or the 25 s that follow would not lead to the end card.
            format->Callback_OnClickResumeAds();
            harness.StepSeconds(25);
            shoot("pim_video_end_card.png");
            format->Callback_OnClickCloseAds();
        }
        harness.Quit();
        // Clears the shared config after the harness has quit and before the server it points to
        // stops.
        QOR::Ads::PimAdsManager::SetConfig(nullptr);
    }
    server.Stop();
    std::filesystem::remove_all(data);
    return status;
}
