#pragma once
// Test helper: analytics and push-messaging clients that answer at once (or fail, or lag, when
// asked to), installed for the test's lifetime, with the in-house wrappers forgotten at the end.
// Declare it before the Harness, so the scene goes first.
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/harness.h"
#include "qor/firebase/firebase_message_manager.h"
#include "qor/firebase/firebase_services.h"
#include "qor/firebase/ga_manager.h"
#include "services/analytics/analytics_client.h"
#include "services/push_messaging/push_messaging_client.h"

namespace QorTesting {

/// How the service stand-ins of one test behave.
struct ServiceOptions {
    bool failDependencies = false;  // the dependency check reports UnavailableOther
    int checkLatencyMs = 0;         // how long the dependency check takes
    bool failToken = false;         // the token task faults
    int tokenLatencyMs = 0;         // how long the token task takes
};

class ServiceTestEnv {
public:
    explicit ServiceTestEnv(const ServiceOptions& options = {}) { Install(options); }
    ~ServiceTestEnv() {
        QOR::FirebaseLib::FA::GAManager::Unload();
        QOR::FirebaseLib::FCM::FirebaseMessageManager::Unload();
        QOR::FirebaseLib::FirebaseServices::SetAnalytics(nullptr);
        QOR::FirebaseLib::FirebaseServices::SetMessaging(nullptr);
    }
    ServiceTestEnv(const ServiceTestEnv&) = delete;
    ServiceTestEnv& operator=(const ServiceTestEnv&) = delete;

    /// Replaces the service clients (before anything touches them).
    static void Install(const ServiceOptions& options) {
        Services::AnalyticsSettings analytics;
        analytics.checkLatencyMs = options.checkLatencyMs;
        analytics.failDependencies = options.failDependencies;
        QOR::FirebaseLib::FirebaseServices::SetAnalytics(
            std::make_unique<Services::AnalyticsClient>(analytics));
        Services::PushMessagingSettings push;
        push.latencyMs = options.tokenLatencyMs;
        push.fail = options.failToken;
        QOR::FirebaseLib::FirebaseServices::SetMessaging(
            std::make_unique<Services::PushMessagingClient>(push));
    }

    /// The analytics client in use.
    static Services::AnalyticsClient& Analytics() {
        return QOR::FirebaseLib::FirebaseServices::Analytics();
    }
};

/// Steps frames until done() holds, pausing a millisecond between frames so work on the
/// services' worker threads can finish; false after `realSeconds` of real time (generous: a
/// loaded machine or a sanitizer build may keep a worker off the CPU for seconds).
template <class Done>
bool StepUntil(Engine::Harness& harness, Done done, double realSeconds = 30.0) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        harness.StepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace QorTesting
