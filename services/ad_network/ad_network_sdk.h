#pragma once
// Ad network SDK stand-in: the entry object. It initialises the network (completing with a
// status per mediation adapter), keeps the request configuration with its
// child-directed-treatment tag, the per-network mediation meta-data and the iOS
// pause-on-background option, and is what banner views and full-screen ads are made from.
// Loads fill, fail and lag as its settings say; completions and ad events are raised on the
// SDK's own worker thread, as a real SDK raises them off the game's main thread.
// Thread safety: every member may be called from any thread. The SDK must outlive the ads made
// from it; destroying it stops the worker, and events still pending are dropped.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "services/ad_network/ad_network_settings.h"
#include "services/ad_network/ad_overlay_presenter.h"
#include "services/ad_network/ad_types.h"

namespace Services::Ads {

class AdNetworkCore;
class HeadlessAdPresenter;
struct AdNetworkSdkState;

class AdNetworkSdk {
public:
    using InitializationCallback = std::function<void(const InitializationStatus&)>;

    explicit AdNetworkSdk(AdNetworkSettings settings = {});
    ~AdNetworkSdk();
    AdNetworkSdk(const AdNetworkSdk&) = delete;
    AdNetworkSdk& operator=(const AdNetworkSdk&) = delete;

    /// Starts the network; onComplete (may be empty) gets every adapter's status on the worker.
    void Initialize(InitializationCallback onComplete);
    /// Whether an initialisation has completed.
    bool IsInitialized() const;

    /// Sets the configuration applied to every later request.
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    /// The configuration in force.
    RequestConfiguration GetRequestConfiguration() const;
    /// Sets one mediation meta-data entry of a mediated network (e.g. "is_child_directed").
    void SetMediationMetaData(const std::string& network, const std::string& key,
                              const std::string& value);
    /// The meta-data entries of one network.
    std::map<std::string, std::string> MediationMetaData(const std::string& network) const;
    /// Sets the iOS option that pauses the app while a full-screen ad shows.
    void SetiOSAppPauseOnBackground(bool pause);
    /// The iOS pause-on-background option.
    bool IOSAppPauseOnBackground() const;

    /// Sets the presenter that draws ads; nullptr uses the built-in headless one. Borrowed:
    /// it must outlive its use by this SDK.
    void SetPresenter(AdOverlayPresenter* presenter);
    /// The built-in headless presenter (used unless another is set).
    HeadlessAdPresenter& BuiltInPresenter();
    /// Tells the SDK the screen size in pixels (for full-width banners).
    void SetScreenSize(int width, int height);

    /// The settings in force.
    const AdNetworkSettings& Settings() const;
    /// The worker thread's id (tests check events arrive there).
    std::thread::id WorkerThreadId() const;

    /// Inner state shared with the ads made from this SDK.
    std::shared_ptr<AdNetworkCore> Core() const { return m_core; }

private:
    std::shared_ptr<AdNetworkCore> m_core;
    std::shared_ptr<AdNetworkSdkState> m_state;
};

}  // namespace Services::Ads
