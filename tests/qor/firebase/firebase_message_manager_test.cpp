/*
 * Checks how the messaging manager fetches its token and passes it to waiting callbacks. In most
 * tests a service environment is installed first, then the resource root is set, then the harness
 * is built, and only then is the manager asked for. Frames are stepped until the token or an error
 * appears. Latency and failure options decide whether callers register before the token, after it,
 * or for one that doesn't come.
 */
#include "qor/firebase/firebase_message_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/harness.h"
#include "engine/core/resources.h"
#include "tests/qor/firebase/service_test_env.h"

namespace {

using QOR::FirebaseLib::FCM::FirebaseMessageManager;
using QorTesting::ServiceOptions;
using QorTesting::ServiceTestEnv;
using QorTesting::StepUntil;

// Points into the source tree, so the tests read the settings asset that ships with the code.
std::filesystem::path ShippedResources() {
    return std::filesystem::path(SP_SOURCE_DIR) / "qor/firebase/resources";
}

// The resource root is global. The guard puts back the fixed default, not the earlier value, so
// guards should not be nested.
struct RootGuard {
    explicit RootGuard(const std::filesystem::path& root) { Engine::Resources::SetRoot(root); }
    ~RootGuard() { Engine::Resources::SetRoot("resources"); }
};

TEST(FirebaseMessageManager, TwoWaiters_BothGetTheSameToken) {
    ServiceOptions options;
    // The delay keeps the token pending while the callers register, which the IsTokenReady check
    // below relies on.
    options.tokenLatencyMs = 50;
    ServiceTestEnv services(options);
    RootGuard root(ShippedResources());
    Engine::Harness harness;
    FirebaseMessageManager* fcm = FirebaseMessageManager::Instance();
    std::vector<std::string> got;
    fcm->CheckAndGetToken([&](const std::string& token) { got.push_back(token); });
    fcm->CheckAndGetToken([&](const std::string& token) { got.push_back(token); });
    // A null callback is allowed: it may trigger the request but must not break the delivery to
    // the others.
    fcm->CheckAndGetToken(nullptr);
    EXPECT_FALSE(fcm->IsTokenReady());
    ASSERT_TRUE(StepUntil(harness, [&] { return got.size() == 2; })) << harness.Log().Text();
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(got[0], fcm->UserToken());
    EXPECT_FALSE(got[0].empty());
    // A few more frames would reveal a waiter that is called twice.
    harness.StepFrames(3);
    EXPECT_EQ(got.size(), 2u);
    // The token must not appear in full in the log.
    EXPECT_FALSE(harness.Log().Contains(got[0]));
    EXPECT_FALSE(harness.Log().Contains("Missing FCM setting"));
}

TEST(FirebaseMessageManager, WaiterAfterTheToken_IsCalledOnTheNextFrame) {
    ServiceTestEnv services;
    RootGuard root(ShippedResources());
    Engine::Harness harness;
    FirebaseMessageManager* fcm = FirebaseMessageManager::Instance();
    ASSERT_TRUE(StepUntil(harness, [&] { return fcm->IsTokenReady(); }));
    std::string got;
    fcm->CheckAndGetToken([&](const std::string& token) { got = token; });
    harness.StepFrame();
    EXPECT_EQ(got, fcm->UserToken());
}

TEST(FirebaseMessageManager, FailedTokenTask_LeavesWaitersUncalled) {
    ServiceOptions options;
    options.failToken = true;
    ServiceTestEnv services(options);
    RootGuard root(ShippedResources());
    Engine::Harness harness;
    FirebaseMessageManager* fcm = FirebaseMessageManager::Instance();
    int calls = 0;
    fcm->CheckAndGetToken([&](const std::string&) { ++calls; });
    // Waiters are not told about a failure, so the error line is the signal to wait for.
    ASSERT_TRUE(StepUntil(harness, [&] {
        return harness.Log().Contains(Engine::LogLevel::Error, "FCM token request failed");
    }));
    harness.StepFrames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fcm->IsTokenReady());
    EXPECT_TRUE(fcm->UserToken().empty());
}

TEST(FirebaseMessageManager, MissingAsset_IsLoggedOnceAndTheTokenStillComes) {
    ServiceTestEnv services;
    RootGuard root(std::filesystem::temp_directory_path() / "sp-no-such-resources");
    Engine::Harness harness;
    FirebaseMessageManager* fcm = FirebaseMessageManager::Instance();
    ASSERT_NE(fcm, nullptr);
    EXPECT_EQ(FirebaseMessageManager::Instance(), fcm);
    std::string got;
    fcm->CheckAndGetToken([&](const std::string& token) { got = token; });
    ASSERT_TRUE(StepUntil(harness, [&] { return !got.empty(); }));
    // Instance was called twice and a token was requested, yet the missing asset is reported once.
    EXPECT_EQ(harness.Log().Count("Missing FCM setting SO in Resources folder"), 1u);
}

TEST(FirebaseMessageManager, SecondInitialisation_KeepsTheServiceItsWaitersHold) {
    ServiceOptions options;
    options.tokenLatencyMs = 50;
    ServiceTestEnv services(options);
    RootGuard root(ShippedResources());
    Engine::Harness harness;
    FirebaseMessageManager* fcm = FirebaseMessageManager::Instance();
    std::string got;
    fcm->CheckAndGetToken([&](const std::string& token) { got = token; });
    // Initialising again while a waiter is pending must keep the same object. A new one would lose
    // the callback and leave the pointer held here stale.
    FirebaseMessageManager::InitializeFCM();
    EXPECT_EQ(FirebaseMessageManager::Instance(), fcm);
    ASSERT_TRUE(StepUntil(harness, [&] { return !got.empty(); })) << harness.Log().Text();
    EXPECT_EQ(got, fcm->UserToken());
    EXPECT_TRUE(fcm->IsTokenReady());
}

TEST(FirebaseMessageManager, Mask_ShowsOnlyTheStartOfTheToken) {
    // A token of 16 characters shows its first four. The five characters of "short" are hidden
    // completely, as four of them would give nearly everything away.
    EXPECT_EQ(FirebaseMessageManager::Mask("abcdefghijklmnop"), "abcd...");
    EXPECT_EQ(FirebaseMessageManager::Mask("short"), "***");
    EXPECT_EQ(FirebaseMessageManager::Mask(""), "***");
}

}  // namespace
