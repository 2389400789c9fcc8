/*
 * Checks how analytics settings are put together: values from a JSON file first, then single
 * environment variables on top. The environment is passed in as a map, so the variables of the
 * machine running the tests have no influence. Bad values are expected to leave the default in
 * place and log a warning.
 */
#include "services/analytics/analytics_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/log_capture.h"
#include "services/common/settings_file.h"

namespace {

using Services::AnalyticsSettings;
using Services::DependencyStatus;
using Services::Environment;

TEST(AnalyticsSettings, FileThenEnvironmentOverrides) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("sp_analytics_settings_" + std::to_string(getpid()) + ".json");
    ASSERT_TRUE(Services::WriteTextFileAtomically(
        path, R"({"events_file":"/e.jsonl","check_latency_ms":40,"fail_dependencies":true,)"
              R"("failure_status":"UnavailableMissing","collection_enabled":false})"));
    const auto s = AnalyticsSettings::Load(path.string(), Environment::FromMap({}));
    EXPECT_EQ(s.eventsFile, "/e.jsonl");
    EXPECT_EQ(s.checkLatencyMs, 40);
    EXPECT_TRUE(s.failDependencies);
    EXPECT_EQ(s.failureStatus, DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(s.collectionEnabled);

    // With no path argument the file is found through SP_ANALYTICS_SETTINGS. The other variables
    // then replace what that file says, so "false" here beats the file's true.
    const auto e = AnalyticsSettings::Load(
        "", Environment::FromMap({{"SP_ANALYTICS_SETTINGS", path.string()},
                                  {"SP_ANALYTICS_FAIL_DEPENDENCIES", "false"},
                                  {"SP_ANALYTICS_EVENTS_FILE", "/f.jsonl"},
                                  {"SP_ANALYTICS_FAILURE_STATUS", "UnavailableDisabled"},
                                  {"SP_ANALYTICS_CHECK_LATENCY_MS", "3"}}));
    EXPECT_FALSE(e.failDependencies);
    EXPECT_EQ(e.eventsFile, "/f.jsonl");
    EXPECT_EQ(e.failureStatus, DependencyStatus::UnavailableDisabled);
    EXPECT_EQ(e.checkLatencyMs, 3);
    std::filesystem::remove(path);
}

TEST(AnalyticsSettings, UnknownStatusNameIsLoggedAndIgnored) {
    Engine::LogCapture capture;
    const auto s = AnalyticsSettings::Load(
        "", Environment::FromMap({{"SP_ANALYTICS_FAILURE_STATUS", "Exploded"}}));
    // The rejected name leaves the status a default-built settings object has, instead of failing
    // the load.
    EXPECT_EQ(s.failureStatus, DependencyStatus::UnavailableOther);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "unknown dependency status"));
    // The name keeps the enumerator's exact spelling, including its small r in the middle.
    EXPECT_STREQ(Services::DependencyStatusName(DependencyStatus::UnavailableUpdaterequired),
                 "UnavailableUpdaterequired");
}

}  // namespace
