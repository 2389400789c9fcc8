/*
 * Checks how the analytics logger follows the two flags of its JSON setting: `debug` governs the
 * coloured log lines, `sendTracking` governs what reaches the analytics client. Each test puts a
 * setting under the resources root, reaches the logger through Instance(), then compares the
 * captured log with the events the client holds. The setting has to be in place before the
 * Instance() call that should see it. The logger and the client outlive single calls, so
 * ServiceTestEnv makes the client for each test and unloads the logger at its end.
 */
#include "qor/firebase/ga_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log_capture.h"
#include "engine/core/resources.h"
#include "tests/qor/firebase/service_test_env.h"

namespace {

using QOR::FirebaseLib::FA::GAManager;
using QorTesting::ServiceTestEnv;

std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& event : ServiceTestEnv::Analytics().Events()) names.push_back(event.name);
    return names;
}

class GAManagerTest : public ::testing::Test {
protected:
    // A folder of this process's own: test cases and other build trees run at the same time.
    GAManagerTest()
        : root(std::filesystem::temp_directory_path() /
               ("sp-ga-manager-test-" + std::to_string(::getpid()))) {
        // Cases run in one process share this folder name, and a process id can come round again,
        // so leftovers go first. Without this the missing-asset test could find an older setting.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        Engine::Resources::SetRoot(root);
    }
    ~GAManagerTest() override {
        // The root is global, so it is put back before the folder it names is deleted. The
        // services and the log capture are still alive here, since members are destroyed after
        // this body.
        Engine::Resources::SetRoot("resources");
        std::filesystem::remove_all(root);
    }

    void WriteAsset(const std::string& json) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the cache is cleared. Clearing the cache makes the next load read the new text and not a
        // setting loaded earlier.
        std::ofstream(root / "GA setting.json") << json;
        Engine::Resources::ClearCache();
    }

    std::filesystem::path root;
    ServiceTestEnv services;
    Engine::LogCapture log;
};

TEST_F(GAManagerTest, ShippedAsset_LogsAndSendsEveryEvent) {
    Engine::Resources::SetRoot(std::filesystem::path(SP_SOURCE_DIR) / "qor/firebase/resources");
    GAManager* ga = GAManager::Instance();
    EXPECT_TRUE(ga->Debug());
    EXPECT_TRUE(ga->SendTracking());
    ga->TrackClickIcons();
    EXPECT_TRUE(log.Contains("<color=yellow>GA log:</color> icons_click"));
    EXPECT_EQ(EventNames(), std::vector<std::string>{"icons_click"});
}

TEST_F(GAManagerTest, TrackOperations_SendTheirEventNames) {
    WriteAsset(R"({"debug":false,"sendTracking":true})");
    GAManager* ga = GAManager::Instance();
    // A placement is appended after an underscore, so "home" gives inter_pos_home. An empty
    // placement still leaves the underscore, as in inter_show_pim_ads_.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { ga->TrackPosInterAds("home"); }, "inter_pos_home"},
        {[&] { ga->TrackShowInterAds("", "pim_ads"); }, "inter_show_pim_ads_"},
        {[&] { ga->TrackClickInterAds(); }, "inter_click"},
        {[&] { ga->TrackDisplayRewardVideoAds("frame"); }, "rv_display_frame"},
        {[&] { ga->TrackShowRewardVideoAds("", "pim_ads"); }, "rv_show_pim_ads_"},
        {[&] { ga->TrackClickVideoRewardAds(); }, "rv_click"},
        {[&] { ga->TrackPosRewardInterAds("next"); }, "ri_pos_next"},
        {[&] { ga->TrackShowRewardInterAds("next"); }, "ri_show_next"},
        {[&] { ga->TrackShowIcons(); }, "icons_display"},
        {[&] { ga->TrackClickIcons(); }, "icons_click"},
        {[&] { ga->TrackShowNative(); }, "native_display"},
        {[&] { ga->TrackClickNative(); }, "native_click"},
        {[&] { ga->TrackShowRemoveAds(); }, "iap_show_remove_ads"},
        {[&] { ga->TrackBuyRemoveAds(); }, "iap_remove_ads"},
    };
    std::vector<std::string> expected;
    for (const auto& [track, name] : cases) {
        track();
        expected.push_back(name);
    }
    // The client gathers events over the whole loop, so one comparison checks the names, their
    // order and that no call sent a second event.
    EXPECT_EQ(EventNames(), expected);
    EXPECT_FALSE(log.Contains("GA log:"));
}

TEST_F(GAManagerTest, DebugWithoutTracking_OnlyWritesTheLine) {
    WriteAsset(R"({"debug":true,"sendTracking":false})");
    GAManager::Instance()->TrackClickIcons();
    GAManager::Instance()->SetUserProperties("age", "4");
    EXPECT_TRUE(log.Contains("<color=yellow>GA log:</color> icons_click"));
    // The property's name and value are joined by an underscore: "age" and "4" give age_4.
    EXPECT_TRUE(log.Contains("<color=blue>GA properties:</color> age_4"));
    EXPECT_TRUE(EventNames().empty());
    EXPECT_TRUE(ServiceTestEnv::Analytics().UserProperties().empty());
}

TEST_F(GAManagerTest, SecondInitialisation_UpdatesTheLoggerHandedOutBefore) {
    WriteAsset(R"({"debug":true,"sendTracking":true})");
    GAManager* ga = GAManager::Instance();
    WriteAsset(R"({"debug":false,"sendTracking":false})");
    // Loads the rewritten setting into the existing object. Callers may keep the pointer from
    // Instance(), so the flags must change in place: `ga` has to show both as false.
    GAManager::InitializeFirebaseAnalytics();
    EXPECT_EQ(GAManager::Instance(), ga);
    EXPECT_FALSE(ga->Debug());
    EXPECT_FALSE(ga->SendTracking());
    ga->TrackClickIcons();
    EXPECT_TRUE(EventNames().empty());
}

TEST_F(GAManagerTest, PaidImpression_KeepsItsParametersInOrder) {
    WriteAsset(R"({"debug":true,"sendTracking":true})");
    GAManager::Instance()->LogEvent(
        "paid_ad_impression",
        std::vector<Services::AnalyticsParameter>{{"valuemicros", std::int64_t{1500}},
                                                  {"currency", std::string("USD")},
                                                  {"precision", std::int64_t{1}},
                                                  {"adunitid", std::string("unit-1")},
                                                  {"network", std::string("PartnerNetwork")}});
    const auto events = ServiceTestEnv::Analytics().Events();
    // Must stop the test on failure, because events[0] is read below.
    ASSERT_EQ(events.size(), 1u);
    std::vector<std::string> names;
    for (const auto& parameter : events[0].parameters) names.push_back(parameter.name);
    EXPECT_EQ(names, (std::vector<std::string>{"valuemicros", "currency", "precision", "adunitid",
                                               "network"}));
    EXPECT_EQ(std::get<std::int64_t>(events[0].parameters[0].value), 1500);
}

TEST_F(GAManagerTest, MissingAsset_IsLoggedAtEveryAccessAndEventsStillGoOut) {
    // Collection is switched off first, so finding it on further down proves that reaching the
    // logger enabled it.
    ServiceTestEnv::Analytics().SetAnalyticsCollectionEnabled(false);
    GAManager::Instance()->TrackClickIcons();
    GAManager::Instance()->TrackShowIcons();
    // Two Instance() calls give two messages: without a setting, the load is tried again at each
    // access.
    EXPECT_EQ(log.Count("Missing GA setting SO in Resources folder"), 2u);
    EXPECT_TRUE(ServiceTestEnv::Analytics().AnalyticsCollectionEnabled());
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"icons_click", "icons_display"}));

    WriteAsset(R"({"debug":true,"sendTracking":false})");
    GAManager::Instance()->TrackClickIcons();
    // The third access finds the setting, so the count stays at 2. Its `sendTracking` is false, so
    // the third event is held back and the client still has two.
    EXPECT_EQ(log.Count("Missing GA setting SO in Resources folder"), 2u);
    EXPECT_EQ(EventNames().size(), 2u);
}

}  // namespace
