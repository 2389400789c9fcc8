/*
 * Checks how ad network settings are put together from a JSON file and SP_ADS_ environment
 * variables, and what one ad request then sees. Load merges the sources into base defaults,
 * per-format and per-unit layers, and BehaviourFor resolves those layers for a given format and
 * unit. The tests cover the order of precedence, environment values with no file content behind
 * them, files that cannot be used, and clamping. Those that need a file write it under the
 * temporary folder and remove it at the end.
 */
#include "services/ad_network/ad_network_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/log_capture.h"
#include "services/common/settings_file.h"

namespace {

using namespace Services::Ads;
using Services::Environment;

// The process id keeps test processes running at the same time from overwriting each other's
// files, and the name keeps the tests of one process apart.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("sp_ads_settings_" + std::to_string(getpid()) + "_" + name);
}

TEST(AdNetworkSettings, UnitOverridesFormatOverridesDefaultThenEnvironmentBase) {
    const auto path = TempFile("layers.json");
    ASSERT_TRUE(Services::WriteTextFileAtomically(path, R"({
        "default": {"fill_rate": 0.9, "latency_ms": 40, "error_code": 3},
        "formats": {"rewarded": {"fill_rate": 0.2, "error_message": "Rewarded dry."}},
        "units": {"u1": {"latency_ms": 5, "show_error": true}},
        "adapters": [{"class_name": "X.Adapter", "state": "NotReady", "latency_ms": 9}],
        "reward": {"type": "gems", "amount": 2, "countdown_seconds": 7},
        "paid": {"value_micros": 99, "currency": "EUR", "precision": 3},
        "screen": {"width": 800, "height": 600, "density": 2},
        "seed": 5, "headless_auto": "skip"})"));
    const auto s =
        AdNetworkSettings::Load(path.string(), Environment::FromMap({{"SP_ADS_LATENCY_MS", "60"}}));
    // No format or unit layer applies here, so this is the base: the fill rate comes from the
    // file's default and the environment's 60 has replaced the file's 40.
    const auto plain = s.BehaviourFor(AdFormat::Interstitial, "other");
    EXPECT_DOUBLE_EQ(plain.fillRate, 0.9);
    EXPECT_EQ(plain.latencyMs, 60);
    const auto rewarded = s.BehaviourFor(AdFormat::Rewarded, "other");
    EXPECT_DOUBLE_EQ(rewarded.fillRate, 0.2);
    EXPECT_EQ(rewarded.errorMessage, "Rewarded dry.");
    // Layers merge field by field: the unit's latency of 5 beats the environment's 60, while the
    // fill rate it doesn't set still comes from the rewarded format, 0.2.
    const auto unit = s.BehaviourFor(AdFormat::Rewarded, "u1");
    EXPECT_EQ(unit.latencyMs, 5);
    EXPECT_TRUE(unit.showError);
    EXPECT_DOUBLE_EQ(unit.fillRate, 0.2);
    // The file's list replaces the built-in one, which holds two adapters, and is not appended to
    // it.
    ASSERT_EQ(s.adapters.size(), 1u);
    EXPECT_EQ(s.adapters[0].status.state, AdapterState::NotReady);
    EXPECT_EQ(s.reward.type, "gems");
    EXPECT_EQ(s.rewardCountdownSeconds, 7);
    EXPECT_EQ(s.paid.currencyCode, "EUR");
    EXPECT_EQ(s.paid.precision, AdValuePrecision::Precise);
    EXPECT_EQ(s.screenWidth, 800);
    EXPECT_DOUBLE_EQ(s.density, 2);
    EXPECT_EQ(s.seed, 5u);
    EXPECT_EQ(s.headlessAuto, HeadlessAuto::Skip);
    std::filesystem::remove(path);
}

TEST(AdNetworkSettings, EnvironmentAloneCanMakeEveryLoadFail) {
    const auto s =
        AdNetworkSettings::Load("", Environment::FromMap({{"SP_ADS_FILL_RATE", "0"},
                                                          {"SP_ADS_ERROR_CODE", "2"},
                                                          {"SP_ADS_SHOW_ERROR", "1"},
                                                          {"SP_ADS_HEADLESS_AUTO", "complete"}}));
    const auto b = s.BehaviourFor(AdFormat::Banner, "x");
    EXPECT_DOUBLE_EQ(b.fillRate, 0.0);
    EXPECT_EQ(b.errorCode, 2);
    EXPECT_TRUE(b.showError);
    EXPECT_EQ(s.headlessAuto, HeadlessAuto::Complete);
}

TEST(AdNetworkSettings, BrokenFileKeepsEveryDefault) {
    const auto path = TempFile("broken.json");
    // Three ways to be unusable: text that doesn't parse, a value of the wrong type, and valid
    // JSON that isn't an object.
    for (const char* text : {"{oops", R"({"default": {"fill_rate": "lots"}})", "42"}) {
        ASSERT_TRUE(Services::WriteTextFileAtomically(path, text));
        // A new capture for each text, so a warning logged for an earlier one can't satisfy this
        // check.
        Engine::LogCapture capture;
        const auto s = AdNetworkSettings::Load(path.string(), Environment::FromMap({}));
        EXPECT_DOUBLE_EQ(s.defaults.fillRate, 1.0) << text;
        EXPECT_EQ(s.adapters.size(), 2u) << text;
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "Ad network: settings file"))
            << text;
    }
    std::filesystem::remove(path);
}

// The fields are set directly, without Load, so the limits have to be applied by BehaviourFor
// itself: 3.0 comes back as 1.0 and -10 as 0.
TEST(AdNetworkSettings, OutOfRangeValuesAreClamped) {
    AdNetworkSettings s;
    s.defaults.fillRate = 3.0;
    s.defaults.latencyMs = -10;
    const auto b = s.BehaviourFor(AdFormat::AppOpen, "u");
    EXPECT_DOUBLE_EQ(b.fillRate, 1.0);
    EXPECT_EQ(b.latencyMs, 0);
}

}  // namespace
