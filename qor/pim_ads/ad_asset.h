#pragma once
// QOR::Ads::AdAsset: one in-house creative on the device: title, install URL, icon and banner
// images and the local path of its video. A creative from the ads-info record downloads its three
// parts independently, each retrying on its own schedule without end (0, 2, 5, 10, 20, 60, 60,
// 120, 120, 240, 240, 400, 400, then 600 seconds of real time after each failure, plus any time
// spent offline), and becomes able when all three have arrived. A creative made from files on
// the device (the default creative) is able at once.
// What counts as arrived: an image that decodes, and a video that the installed decoder opens
// and decodes a first frame of (without a decoder, a saved file). A part whose URL is not http(s)
// is refused once and never requested, so its creative never becomes able. Each part has a size
// cap by kind (MaxIconBytes, MaxBannerBytes, MaxVideoBytes), checked on the announced length and
// while it arrives; a larger one fails like any download. Videos stream to disk.
// Thread safety: main thread only; delays, waits and downloads run on the host (the in-house
// manager).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "qor/ads/safe_call_back.h"
#include "qor/pim_ads/ad_get_data.h"

namespace Engine {
class Sprite;
}

namespace QOR::Ads {

class AdAsset {
public:
    /// Largest icon, banner and video accepted, in bytes.
    static constexpr std::uint64_t MaxIconBytes = 1u << 20;
    static constexpr std::uint64_t MaxBannerBytes = 4u << 20;
    static constexpr std::uint64_t MaxVideoBytes = 40u << 20;

    /// One part's download and its retry schedule.
    class DownloadAssets {
    public:
        /// Seconds to wait before an attempt, by the number of failures since the last success.
        static constexpr std::array<int, 14> retryTimes{0,   2,   5,   10,  20,  60,  60,
                                                        120, 120, 240, 240, 400, 400, 600};

        DownloadAssets(std::string assetName, SafeCallBack* safeCallBackControl, bool enableLog);
        virtual ~DownloadAssets() = default;
        DownloadAssets(const DownloadAssets&) = delete;
        DownloadAssets& operator=(const DownloadAssets&) = delete;

        /// Schedules one attempt after the delay of the current retry turn (nothing when one is
        /// already scheduled or running).
        void RequestDownload();
        /// Whether the part arrived.
        bool IsDownloaded() const { return isDownloaded; }
        /// Whether an attempt is scheduled or running.
        bool IsRequesting() const { return isRequesting; }
        /// Failures since the last success.
        int RetryTurn() const { return retryTurn; }

    protected:
        /// One attempt; ends with OnDownloadSuccess or OnDownloadFail.
        virtual void DoRequestDownload() {}
        /// Logs the success, resets the retry turn.
        void OnDownloadSuccess();
        /// Logs the failure and schedules the next attempt.
        void OnDownloadFail();
        /// Logs that the part cannot be fetched at all; no further attempt.
        void Refuse(const std::string& reason);

        SafeCallBack* Host() const;
        /// A weak token that dies with this download: callbacks test it before touching it.
        std::weak_ptr<void> AliveToken() const { return alive; }

        std::string assetName;
        bool enableLog = false;

    private:
        void StartAttempt();

        bool isDownloaded = false;
        bool isRequesting = false;
        bool isRefused = false;
        int retryTurn = 0;
        Engine::ObjectRef<SafeCallBack> safeCallBackControl;
        std::shared_ptr<int> alive = std::make_shared<int>(0);
    };

    /// An image part (icon or banner).
    class DownloadTex : public DownloadAssets {
    public:
        DownloadTex(std::string url, std::string assetName, std::uint64_t maxBytes,
                    SafeCallBack* host, bool enableLog);
        std::function<void(std::shared_ptr<Engine::Sprite>)> OnComplete;

    protected:
        void DoRequestDownload() override;

    private:
        std::string url;
        std::uint64_t maxBytes;
    };

    /// The video part, saved under a short path of the data folder.
    class DownloadVideoClip : public DownloadAssets {
    public:
        DownloadVideoClip(std::string url, std::string shortPath, std::string assetName,
                          SafeCallBack* host, bool enableLog);
        std::function<void(std::string)> OnComplete;

    protected:
        void DoRequestDownload() override;

    private:
        // The saved file checked by the video decoder (in a later frame on the web): kept, or
        // deleted and downloaded again.
        void OnVideoChecked(std::string path, const std::string& problem);

        std::string url;
        std::string shortPath;
    };

    /// A server creative; nothing is requested until RequestDownload.
    AdAsset(const AdsInfor& data, std::string videoShortPath, SafeCallBack* safeCallBackControl,
            bool enableLog);
    /// A creative from files on the device; able at once, without downloads.
    AdAsset(std::shared_ptr<Engine::Sprite> icon, std::shared_ptr<Engine::Sprite> banner,
            std::string fullPathVideoClip, std::string nameGame, std::string urlGame);

    /// Invoked once, when all three parts have arrived.
    std::function<void()> OnAble;

    /// Requests the icon, banner and video downloads, in that order.
    void RequestDownload();
    void SetIcon(std::shared_ptr<Engine::Sprite> value);
    void SetBanner(std::shared_ptr<Engine::Sprite> value);
    void SetUrlVideoClip(std::string urlVideoClip);

    const std::shared_ptr<Engine::Sprite>& Icon() const { return icon; }
    const std::shared_ptr<Engine::Sprite>& Banner() const { return banner; }
    const std::string& FullPathVideoClip() const { return fullPathVideoClip; }
    const std::string& NameGame() const { return nameGame; }
    const std::string& UrlGame() const { return urlGame; }
    /// The server's id of the creative ("id" of its ads-info entry); 0 for one from files.
    int Id() const { return adId; }
    bool Able() const { return able; }
    bool IsDownloading() const { return isDownloading; }
    /// The video part's download (null for a local creative).
    const DownloadVideoClip* VideoDownload() const { return downloadVideoClip.get(); }

private:
    void CheckAbleAll();

    std::shared_ptr<Engine::Sprite> icon;
    std::shared_ptr<Engine::Sprite> banner;
    std::string fullPathVideoClip;
    std::unique_ptr<DownloadTex> downloadIcon;
    std::unique_ptr<DownloadTex> downloadBanner;
    std::unique_ptr<DownloadVideoClip> downloadVideoClip;
    std::string nameGame;
    std::string urlGame;
    int adId = 0;
    bool able = false;
    std::array<bool, 3> checks{false, false, false};
    bool isDownloading = false;
};

}  // namespace QOR::Ads
