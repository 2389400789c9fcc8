/*
 * Checks that push messaging settings come from a JSON file, with environment variables laid over
 * them. Input that is missing, broken or out of range must leave usable defaults, never stop the
 * load, and for files must log a warning. The environment is a map built in each test, so the real
 * one plays no part.
 */
#include "services/push_messaging/push_messaging_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/log_capture.h"
#include "services/common/settings_file.h"

namespace {

using Services::Environment;
using Services::PushMessagingSettings;

TEST(PushMessagingSettings, FileThenEnvironmentOverrides) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("sp_push_settings_" + std::to_string(getpid()) + ".json");
    ASSERT_TRUE(Services::WriteTextFileAtomically(
        path, R"({"token_file":"/a/t.txt","latency_ms":30,"fail":true,"fail_message":"down"})"));

    const auto fromFile = PushMessagingSettings::Load(path.string(), Environment::FromMap({}));
    EXPECT_EQ(fromFile.tokenFile, "/a/t.txt");
    EXPECT_EQ(fromFile.latencyMs, 30);
    EXPECT_TRUE(fromFile.fail);
    EXPECT_EQ(fromFile.failMessage, "down");

    // The file is named by SP_PUSH_SETTINGS this time. Three of its values are replaced, and
    // fail_message, which has no variable here, still comes from the file.
    const auto overridden =
        PushMessagingSettings::Load("", Environment::FromMap({{"SP_PUSH_SETTINGS", path.string()},
                                                              {"SP_PUSH_FAIL", "0"},
                                                              {"SP_PUSH_LATENCY_MS", "7"},
                                                              {"SP_PUSH_TOKEN_FILE", "/b/t.txt"}}));
    EXPECT_FALSE(overridden.fail);
    EXPECT_EQ(overridden.latencyMs, 7);
    EXPECT_EQ(overridden.tokenFile, "/b/t.txt");
    EXPECT_EQ(overridden.failMessage, "down");
    std::filesystem::remove(path);
}

// Found by the data-asset fuzz harness: the latency was cast to int unchecked.
TEST(PushMessagingSettings, ALatencyOutOfRangeInTheEnvironmentKeepsTheDefault) {
    // The first two are far beyond any int in either direction. 3000000000 is a plain whole number
    // just above 2147483647, the largest 32-bit int.
    for (const char* value : {"1e300", "-1e300", "3000000000"}) {
        const auto s =
            PushMessagingSettings::Load("", Environment::FromMap({{"SP_PUSH_LATENCY_MS", value}}));
        // Compares with a default-built object instead of a literal, so the test still holds if
        // the default changes.
        EXPECT_EQ(s.latencyMs, PushMessagingSettings{}.latencyMs) << value;
    }
}

TEST(PushMessagingSettings, BrokenOrMissingFileKeepsDefaultsWithAWarning) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("sp_push_settings_bad_" + std::to_string(getpid()) + ".json");
    // Three ways to be wrong: text that is not JSON, a value of the wrong type, and valid JSON
    // whose top level is not an object.
    const std::string bad[] = {"{not json", R"({"latency_ms":"soon"})", "[]"};
    for (const auto& text : bad) {
        ASSERT_TRUE(Services::WriteTextFileAtomically(path, text));
        // A new capture for each text, so a warning about the previous one cannot satisfy this
        // round.
        Engine::LogCapture capture;
        const auto s = PushMessagingSettings::Load(path.string(), Environment::FromMap({}));
        EXPECT_EQ(s.latencyMs, PushMessagingSettings{}.latencyMs) << text;
        EXPECT_FALSE(s.fail) << text;
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "Push messaging: settings file"))
            << text;
    }
    std::filesystem::remove(path);
    Engine::LogCapture capture;
    // A path that was asked for but does not exist is reported, not silently skipped.
    PushMessagingSettings::Load("/nonexistent/push.json", Environment::FromMap({}));
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "not found"));
}

}  // namespace
