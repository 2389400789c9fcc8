/*
 * Passes nearly every call straight to one shared core and keeps only two flags outside it, in a
 * small state object of their own. Initialize is the one method that schedules work: it gathers
 * the adapter statuses on the calling thread, then posts a delayed task that raises the
 * initialized flag and calls back. IsInitialized therefore stays false until that task has run.
 */
#include "services/ad_network/ad_network_sdk.h"

#include <algorithm>
#include <atomic>

#include "services/ad_network/ad_network_core.h"

namespace Services::Ads {

// Atomic because the worker sets the first flag while other threads may read it without a lock.
struct AdNetworkSdkState {
    std::atomic<bool> initialized{false};
    std::atomic<bool> iosPauseOnBackground{false};
};

AdNetworkSdk::AdNetworkSdk(AdNetworkSettings settings)
    : m_core(std::make_shared<AdNetworkCore>(std::move(settings))),
      m_state(std::make_shared<AdNetworkSdkState>()) {}

AdNetworkSdk::~AdNetworkSdk() {
    m_core->Worker().Stop();
    // An ad left on the built-in presenter holds the core it lives in; taking it off (no
    // events: the worker has stopped) lets both go.
    m_core->BuiltInPresenter().Close();
}

void AdNetworkSdk::Initialize(InitializationCallback onComplete) {
    const AdNetworkSettings& s = m_core->Settings();
    InitializationStatus status;
    int slowest = 0;
    for (const auto& adapter : s.adapters) {
        status[adapter.className] = adapter.status;
        slowest = std::max(slowest, adapter.status.latencyMs);
    }
    // The adapters' delays overlap, so the slowest is added rather than their sum: a base of 200
    // ms with adapters of 50 and 300 ms completes after 500 ms. Negative delays count as zero. The
    // task holds the state by shared pointer and does not touch the SDK object itself.
    m_core->Worker().Post(
        [state = m_state, status, onComplete = std::move(onComplete)] {
            // Set before the callback, so a handler that asks IsInitialized gets true.
            state->initialized = true;
            if (onComplete) onComplete(status);
        },
        std::chrono::milliseconds(std::max(0, s.initializeLatencyMs) + slowest));
}

bool AdNetworkSdk::IsInitialized() const {
    return m_state->initialized;
}

void AdNetworkSdk::SetRequestConfiguration(const RequestConfiguration& configuration) {
    m_core->SetRequestConfiguration(configuration);
}

RequestConfiguration AdNetworkSdk::GetRequestConfiguration() const {
    return m_core->GetRequestConfiguration();
}

void AdNetworkSdk::SetMediationMetaData(const std::string& network, const std::string& key,
                                        const std::string& value) {
    m_core->SetMetaData(network, key, value);
}

std::map<std::string, std::string> AdNetworkSdk::MediationMetaData(
    const std::string& network) const {
    return m_core->MetaData(network);
}

void AdNetworkSdk::SetiOSAppPauseOnBackground(bool pause) {
    m_state->iosPauseOnBackground = pause;
}

bool AdNetworkSdk::IOSAppPauseOnBackground() const {
    return m_state->iosPauseOnBackground;
}

void AdNetworkSdk::SetPresenter(AdOverlayPresenter* presenter) {
    m_core->SetPresenter(presenter);
}

HeadlessAdPresenter& AdNetworkSdk::BuiltInPresenter() {
    return m_core->BuiltInPresenter();
}

void AdNetworkSdk::SetScreenSize(int width, int height) {
    m_core->SetScreenSize(width, height);
}

const AdNetworkSettings& AdNetworkSdk::Settings() const {
    return m_core->Settings();
}

std::thread::id AdNetworkSdk::WorkerThreadId() const {
    return m_core->Worker().Id();
}

}  // namespace Services::Ads
