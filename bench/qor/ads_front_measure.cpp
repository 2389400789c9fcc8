// Whole-process measurement of the ads front with both providers: the ad network stand-in at
// its shipped settings (its worker thread, 100 ms per load) and the in-house network against
// the local ad server on loopback. Frames are paced at 60 per second, as the game runs them;
// the times run from the front's creation (the navigator's first banner request) to the
// banner on screen, the first interstitial and rewarded video ready, and the in-house
// creatives ready. Repeats the run `runs` times and prints each time's median and worst.
//   ads_front_measure [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/service_stack.h"
#include "engine/io/data_folder.h"
#include "engine/io/network_reachability.h"
#include "engine/io/player_prefs.h"
#include "engine/ui/ui_harness.h"
#include "qor/admob/ads_admob.h"
#include "qor/admob/ads_manager.h"
#include "qor/init/outside_services.h"
#include "qor/pim_ads/pim_ads_config.h"
#include "qor/pim_ads/pim_ads_manager.h"
#include "services/ad_network/ad_network_sdk.h"
#include "tools/house_ad_server/house_ad_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One run: the time (ms) at which each milestone first held, or -1 after 10 s.
std::map<std::string, double> OneRun(const Tools::HouseAdServer& server) {
    std::map<std::string, double> at;
    {
        // The SDK with the shipped settings, the other services in memory, as a run makes them.
        Engine::ServiceStack services;
        QOR::StartOutsideServices(services, QOR::OutsideServiceSettings{});
        Engine::UiHarness harness(1, 1280, 720);
        auto config = std::make_unique<QOR::Ads::PimAdsConfig>();
        config->urlMain = config->urlDev = server.ApiBaseUrl();
        config->apiKey = "measure-key";
        QOR::Ads::PimAdsManager::SetConfig(std::move(config));
        const auto start = Clock::now();
        QOR::Ads::AdsManager& front = QOR::Ads::AdsManager::Instance();
        front.ShowBanner();
        const std::vector<std::pair<std::string, std::function<bool()>>> milestones = {
            {"banner shown",
             [&] {
                 return front.GetBannerHeight() > 0 && front.AdmobControl()->IsBannerShowing();
             }},
            {"interstitial ready", [&] { return front.AdmobControl()->HasInter(); }},
            {"rewarded ready", [&] { return front.AdmobControl()->HasRewardVideo(); }},
            {"in-house creatives ready", [&] { return front.PimAdsControl()->HasAdsFromServer(); }},
        };
        auto next = Clock::now();
        while (at.size() < milestones.size() && MsSince(start) < 10000) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            harness.StepFrame();
            for (const auto& [name, done] : milestones) {
                if (!at.count(name) && done()) at[name] = MsSince(start);
            }
        }
        for (const auto& [name, done] : milestones) {
            if (!at.count(name)) at[name] = -1;
        }
        harness.Quit();
    }
    QOR::Ads::PimAdsManager::SetConfig(nullptr);
    Engine::PlayerPrefs::Discard();
    return at;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto data = std::filesystem::temp_directory_path() /
                      ("sp-ads-front-measure-" + std::to_string(::getpid()));
    Engine::Log::SetConsoleEnabled(false);
    Engine::Resources::SetRoot(SP_CONTENT_DIR);
    Engine::NetworkReachability::SetOverride(Engine::Reachability::ReachableViaLocalAreaNetwork);
    Tools::HouseAdServerOptions options;
    options.port = 0;
    options.apiKey = "measure-key";
    options.requestLogPath = "/dev/null";
    Tools::HouseAdServer server(options);
    if (!server.Start()) {
        std::fprintf(stderr, "ads_front_measure: the local ad server did not start\n");
        return 1;
    }
    std::map<std::string, std::vector<double>> times;
    for (int run = 0; run < runs; ++run) {
        // Each run a fresh install: no default creative kept from the one before.
        std::filesystem::remove_all(data);
        Engine::DataFolder::SetOverride(data);
        for (const auto& [name, ms] : OneRun(server)) times[name].push_back(ms);
    }
    server.Stop();
    std::filesystem::remove_all(data);
    std::printf("ads front, %d fresh runs at 60 frames per second (ms from the front's creation)\n",
                runs);
    for (auto& [name, values] : times) {
        std::sort(values.begin(), values.end());
        std::printf("  %-26s median %7.1f   worst %7.1f\n", name.c_str(), values[values.size() / 2],
                    values.back());
    }
    return 0;
}
