#pragma once
// Test helper: the outside services made as the run makes them (QOR::StartOutsideServices), for
// the test's lifetime: analytics and push-messaging clients that answer at once (or fail, or
// lag, when asked to), and the ad network SDK; the in-house wrappers are forgotten at the end.
// Declare it before the Harness, so the scene goes first.
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/harness.h"
#include "engine/core/service_stack.h"
#include "qor/admob/ads_admob.h"
#include "qor/firebase/firebase_message_manager.h"
#include "qor/firebase/firebase_services.h"
#include "qor/firebase/ga_manager.h"
#include "qor/init/outside_services.h"
#include "services/analytics/analytics_client.h"
#include "services/common/environment.h"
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
    explicit ServiceTestEnv(const ServiceOptions& options = {}) {
        QOR::StartOutsideServices(m_services, SettingsFor(options));
    }
    ~ServiceTestEnv() {
        QOR::FirebaseLib::FA::GAManager::Unload();
        QOR::FirebaseLib::FCM::FirebaseMessageManager::Unload();
        m_services.StopAll();
    }
    ServiceTestEnv(const ServiceTestEnv&) = delete;
    ServiceTestEnv& operator=(const ServiceTestEnv&) = delete;

    /// The analytics client in use.
    static Services::AnalyticsClient& Analytics() {
        return *QOR::FirebaseLib::FirebaseServices::Analytics();
    }

private:
    // The ad network SDK as the environment says, unless the test made its own first
    // (AdmobTesting::TestSdk); one it makes later goes over this one while it lives.
    static QOR::OutsideServiceSettings SettingsFor(const ServiceOptions& options) {
        QOR::OutsideServiceSettings settings;
        settings.makesAdNetworkSdk = QOR::Ads::AdsAdmob::sdkSlot.Find() == nullptr;
        settings.ads = Services::Ads::AdNetworkSettings::Load("", Services::Environment::Process());
        settings.analytics.checkLatencyMs = options.checkLatencyMs;
        settings.analytics.failDependencies = options.failDependencies;
        settings.push.latencyMs = options.tokenLatencyMs;
        settings.push.fail = options.failToken;
        return settings;
    }

    Engine::ServiceStack m_services;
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
