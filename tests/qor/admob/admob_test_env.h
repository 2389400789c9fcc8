#pragma once
// Test helpers for the adapter: a fast stand-in SDK of the test's own (its real worker thread
// raises every event), a configuration installed under this platform's asset name, and a log
// sink that notes the real-time second at which each main-thread line was written.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/service_stack.h"
#include "engine/core/time.h"
#include "qor/admob/admob_config.h"
#include "qor/admob/ads_admob.h"
#include "services/ad_network/ad_network_sdk.h"

namespace AdmobTesting {

/// Answers at once (the worker still raises everything), with a fixed seed.
inline Services::Ads::AdNetworkSettings FastSettings() {
    Services::Ads::AdNetworkSettings settings;
    settings.initializeLatencyMs = 0;
    for (auto& adapter : settings.adapters) adapter.status.latencyMs = 0;
    settings.defaults.latencyMs = 0;
    settings.seed = 7;
    return settings;
}

/// Every format on, with ids of its own, logs on.
inline QOR::Ads::AdmobConfig AllFormats() {
    QOR::Ads::AdmobConfig config;
    config.enableLog = true;
    config.appID = "test-app";
    config.useBannerAd = true;
    config.bannerID = "banner-unit";
    config.useInterstitialAd = true;
    config.interID = "inter-unit";
    config.inter_interval = 30;
    config.useRewardVideoAd = true;
    config.rewardVideoID = "reward-unit";
    config.rv_interval = 20;
    return config;
}

/// Makes `config` the asset this platform loads (until the cache is cleared).
inline void InstallConfig(const QOR::Ads::AdmobConfig& config) {
    Engine::Resources::Add<QOR::Ads::AdmobConfig>(QOR::Ads::AdmobConfig::PlatformAssetName(),
                                                  std::make_unique<QOR::Ads::AdmobConfig>(config));
}

/// An SDK of the test's own, made on a service stack as the run makes its own: the adapters use
/// it while it lives (in place of the one the test's services made, which comes back after).
class TestSdk {
public:
    explicit TestSdk(const Services::Ads::AdNetworkSettings& settings)
        : sdk(m_services.Provide("ad network SDK",
                                 std::make_unique<Services::Ads::AdNetworkSdk>(settings),
                                 QOR::Ads::AdsAdmob::sdkSlot)) {}
    ~TestSdk() {
        m_services.StopAll();
        Engine::Resources::ClearCache();
    }
    TestSdk(const TestSdk&) = delete;
    TestSdk& operator=(const TestSdk&) = delete;

private:
    Engine::ServiceStack m_services;

public:
    Services::Ads::AdNetworkSdk& sdk;
};

/// Main-thread log lines with the real time they were written at.
class TimedLog {
public:
    struct Entry {
        double time;
        std::string text;
    };
    TimedLog() : m_main(std::this_thread::get_id()) {
        m_sink = Engine::Log::AddSink([this](const Engine::LogLine& line) {
            if (std::this_thread::get_id() != m_main) return;
            std::lock_guard lock(m_mutex);
            m_entries.push_back({Engine::Time::unscaledTime(), line.text});
        });
    }
    ~TimedLog() { Engine::Log::RemoveSink(m_sink); }
    TimedLog(const TimedLog&) = delete;
    TimedLog& operator=(const TimedLog&) = delete;

    /// Times of the lines containing `text`, in order.
    std::vector<double> TimesOf(const std::string& text) const {
        std::lock_guard lock(m_mutex);
        std::vector<double> times;
        for (const auto& entry : m_entries) {
            if (entry.text.find(text) != std::string::npos) times.push_back(entry.time);
        }
        return times;
    }
    /// The lines containing `text`, in order.
    std::vector<std::string> LinesWith(const std::string& text) const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> lines;
        for (const auto& entry : m_entries) {
            if (entry.text.find(text) != std::string::npos) lines.push_back(entry.text);
        }
        return lines;
    }

private:
    std::thread::id m_main;
    int m_sink = 0;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

}  // namespace AdmobTesting
