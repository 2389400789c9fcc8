#pragma once
// Shared inner state of the ad network SDK stand-in, held by the SDK object and by every ad
// it made: settings, the task lane events are raised on (a thread of its own, or
// between frames in the threadless form), the fill draws, the request
// configuration and the presenter. Used only inside services/ad_network.
// Thread safety: every member may be called from any thread.

#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "engine/core/task_lane.h"
#include "services/ad_network/ad_network_settings.h"
#include "services/ad_network/ad_overlay_presenter.h"
#include "services/ad_network/headless_ad_presenter.h"

namespace Services::Ads {

class AdNetworkCore {
public:
    explicit AdNetworkCore(AdNetworkSettings settings);

    /// The settings the SDK was made with (never changed afterwards).
    const AdNetworkSettings& Settings() const { return m_settings; }
    /// The thread completions and events are raised on.
    Engine::TaskLane& Worker() { return m_worker; }

    /// A load of this unit: nothing when it fills, else the error to report.
    std::optional<AdError> DrawLoad(AdFormat format, const std::string& unitId);
    /// Response information for a filled ad.
    ResponseInfo NewResponseInfo();
    /// A new id for a banner or a full-screen ad.
    int NextId();

    /// The presenter in use: the one set, else the built-in headless one.
    AdOverlayPresenter& Presenter();
    /// Replaces the presenter; nullptr goes back to the built-in one.
    void SetPresenter(AdOverlayPresenter* presenter);
    /// The built-in headless presenter.
    HeadlessAdPresenter& BuiltInPresenter() { return m_builtIn; }

    /// The request configuration in force.
    RequestConfiguration GetRequestConfiguration() const;
    /// Replaces the request configuration.
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    /// Whether ads are child-directed (request tag, or a network's "is_child_directed").
    bool ChildDirected() const;
    /// Records the mediation meta-data of one network.
    void SetMetaData(const std::string& network, const std::string& key, const std::string& value);
    /// The meta-data of one network.
    std::map<std::string, std::string> MetaData(const std::string& network) const;

    /// Screen size in pixels, for full-width banners.
    void SetScreenSize(int width, int height);
    /// Width and height of a banner of this size, in pixels.
    std::pair<int, int> BannerPixels(const AdSize& size) const;

private:
    const AdNetworkSettings m_settings;
    mutable std::mutex m_mutex;  // guards everything below
    std::mt19937 m_random;
    int m_lastId = 0;
    AdOverlayPresenter* m_presenter = nullptr;
    HeadlessAdPresenter m_builtIn;
    RequestConfiguration m_requestConfiguration;
    std::map<std::string, std::map<std::string, std::string>> m_metaData;
    int m_screenWidth;
    int m_screenHeight;
    // Last: stopped first on destruction, so no task runs against the members above.
    Engine::TaskLane m_worker;
};

}  // namespace Services::Ads
