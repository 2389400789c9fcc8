#pragma once
// A banner view of the ad network SDK stand-in: made from a unit id, a size and an edge;
// loaded with a request; shown, hidden, destroyed. Like a real banner it appears as soon as it
// has loaded unless Hide was called. Events (loaded, failed to load, impression recorded,
// clicked, paid) are raised on the SDK's worker thread.
// Thread safety: every member may be called from any thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/ad_network/ad_event.h"
#include "services/ad_network/ad_types.h"

namespace Services::Ads {

class AdNetworkCore;
class AdNetworkSdk;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    /// A new banner view of unitId, not loaded yet.
    static std::shared_ptr<BannerView> Create(AdNetworkSdk& sdk, std::string unitId, AdSize size,
                                              AdPosition position);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    /// Loads a banner; OnBannerAdLoaded or OnBannerAdLoadFailed follows on the worker.
    void LoadAd(const AdRequest& request);
    /// Shows the banner (at once when loaded, else as soon as it loads).
    void Show();
    /// Hides the banner.
    void Hide();
    /// Hides the banner for good; no further events.
    void Destroy();

    /// Height in pixels.
    float GetHeightInPixels() const;
    /// Width in pixels.
    float GetWidthInPixels() const;
    /// Whether a banner is loaded.
    bool IsLoaded() const;
    /// Whether the banner is on screen.
    bool IsVisible() const;
    /// Response information of the loaded banner.
    std::optional<ResponseInfo> GetResponseInfo() const;
    /// The requested size.
    AdSize Size() const { return m_size; }
    /// The screen edge.
    AdPosition Position() const { return m_position; }
    /// The view's id, as presenters see it.
    int Id() const { return m_id; }

    AdEvent<> OnBannerAdLoaded;                    // a banner has loaded
    AdEvent<const AdError&> OnBannerAdLoadFailed;  // a load failed
    AdEvent<> OnAdImpressionRecorded;              // a loaded banner was first shown
    AdEvent<> OnAdClicked;                         // the user tapped the banner
    AdEvent<const AdValue&> OnAdPaid;              // the shown banner earned revenue

private:
    BannerView(std::shared_ptr<AdNetworkCore> core, std::string unitId, AdSize size,
               AdPosition position);
    void LoadFinished(int generation, std::optional<AdError> error);
    void PresentLocked();
    class Session;

    std::shared_ptr<AdNetworkCore> m_core;
    const std::string m_unitId;
    const AdSize m_size;
    const AdPosition m_position;
    const int m_id;
    mutable std::mutex m_mutex;  // guards the members below
    bool m_loaded = false;
    bool m_wantVisible = true;
    bool m_onScreen = false;
    bool m_impressionDone = false;
    std::atomic<bool> m_destroyed{false};
    int m_generation = 0;
    std::optional<ResponseInfo> m_response;
};

}  // namespace Services::Ads
