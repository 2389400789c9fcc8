/*
 * Downloads the three parts of a creative and turns it able once the last one is in.
 * RequestDownload on the creative starts three independent downloads; each waits out its delay,
 * waits for internet if needed, then fetches. A failure leads back into RequestDownload with a
 * later retry turn, while a success goes through OnComplete to a setter of the creative, which
 * marks the part and runs CheckAbleAll. Callbacks that outlive their download find its token
 * expired and return before touching it.
 */
#include "qor/pim_ads/ad_asset.h"

#include <algorithm>

#include "engine/media/video_file_check.h"
#include "qor/ads/ads_log.h"
#include "qor/ads/const_value.h"
#include "qor/common/file_lib.h"
#include "qor/common/internet_manager.h"
#include "qor/pim_ads/pim_ads_config.h"

namespace QOR::Ads {

// ---- DownloadAssets ----

AdAsset::DownloadAssets::DownloadAssets(std::string assetName_, SafeCallBack* host, bool enableLog_)
    : assetName(std::move(assetName_)), enableLog(enableLog_), safeCallBackControl(host) {}

SafeCallBack* AdAsset::DownloadAssets::Host() const {
    return safeCallBackControl.Get();
}

void AdAsset::DownloadAssets::RequestDownload() {
    if (isRequesting || isRefused) return;
    // OnDownloadFail raises the turn without a limit, so it is held to the last index here. With
    // 14 delays, the 14th failure in a row gives turn 14, which becomes 13, and the wait stays at
    // 600 s.
    retryTurn = std::min(retryTurn, static_cast<int>(retryTimes.size()) - 1);
    const int delay = retryTimes[static_cast<std::size_t>(retryTurn)];
    // Set before anything is scheduled, so a second call during the delay, the wait for internet
    // or the transfer returns at the top instead of starting a parallel attempt.
    isRequesting = true;
    AdsLog::Log(ConstValue::PimAds,
                "Will Request after " + std::to_string(delay) +
                    "s, retry=" + std::to_string(retryTurn) + ", name=" + assetName,
                enableLog);
    SafeCallBack* host = Host();
    if (!host) return;
    // The download may be destroyed while the delay runs. The weak token shows it and has to be
    // tested before any member is used through this.
    host->DelayCallback(static_cast<float>(delay), [token = AliveToken(), this] {
        if (token.expired()) return;
        StartAttempt();
    });
}

// The connection is looked at after the delay, not before it. Being offline is no failure:
// retryTurn stays as it is, and the attempt goes on when the internet is back.
void AdAsset::DownloadAssets::StartAttempt() {
    if (Common::InternetManager::IsInternetAvailable()) {
        DoRequestDownload();
        return;
    }
    AdsLog::LogError(ConstValue::PimAds, "Request " + assetName + ": Waiting for internet...");
    Common::InternetManager::WaitInternet(Host(), [token = AliveToken(), this] {
        if (!token.expired()) DoRequestDownload();
    });
}

void AdAsset::DownloadAssets::OnDownloadSuccess() {
    AdsLog::Log(ConstValue::PimAds, "Download success: " + assetName, enableLog);
    retryTurn = 0;
    isDownloaded = true;
    isRequesting = false;
}

void AdAsset::DownloadAssets::OnDownloadFail() {
    AdsLog::LogError(ConstValue::PimAds, "Download fail: " + assetName);
    // Has to be cleared before RequestDownload, which would otherwise return at once and end the
    // retries. The first failure makes the turn 1, a wait of 2 s; the second makes it 2, a wait of
    // 5 s.
    isRequesting = false;
    ++retryTurn;
    RequestDownload();
}

void AdAsset::DownloadAssets::Refuse(const std::string& reason) {
    AdsLog::LogError(ConstValue::PimAds, "Download refused: " + assetName + ": " + reason);
    // This flag makes every later RequestDownload return at its first line, and nothing resets it.
    isRefused = true;
    isRequesting = false;
}

// ---- DownloadTex ----

AdAsset::DownloadTex::DownloadTex(std::string url_, std::string assetName_, std::uint64_t maxBytes_,
                                  SafeCallBack* host, bool enableLog_)
    : DownloadAssets(std::move(assetName_), host, enableLog_),
      url(std::move(url_)),
      maxBytes(maxBytes_) {}

void AdAsset::DownloadTex::DoRequestDownload() {
    // The URL is fixed when the download is made, so another attempt could not change the outcome;
    // that is why this refuses instead of failing into a retry.
    if (!PimAdsConfig::IsDownloadable(url)) {
        Refuse("not an http(s) URL: " + url);
        return;
    }
    Common::FileLib::DownloadTexture(
        Host(), url,
        [token = AliveToken(), this](bool success, auto image) {
            if (token.expired()) return;
            if (!success) {
                OnDownloadFail();
                return;
            }
            // OnComplete runs before the part is marked as downloaded, so an OnAble handler
            // reached from here still sees this part as requesting. The handler must not destroy
            // the creative, because OnDownloadSuccess writes to this download afterwards.
            if (OnComplete) OnComplete(std::move(image));
            OnDownloadSuccess();
        },
        nullptr, maxBytes);
}

// ---- DownloadVideoClip ----

AdAsset::DownloadVideoClip::DownloadVideoClip(std::string url_, std::string shortPath_,
                                              std::string assetName_, SafeCallBack* host,
                                              bool enableLog_)
    : DownloadAssets(std::move(assetName_), host, enableLog_),
      url(std::move(url_)),
      shortPath(std::move(shortPath_)) {}

void AdAsset::DownloadVideoClip::DoRequestDownload() {
    if (!PimAdsConfig::IsDownloadable(url)) {
        Refuse("not an http(s) URL: " + url);
        return;
    }
    Common::FileLib::DownloadAndSaveVideo(
        Host(), url, shortPath,
        [token = AliveToken(), this](bool success, std::string path) {
            if (token.expired()) return;
            if (!success) {
                OnDownloadFail();
                return;
            }
            SafeCallBack* host = Host();
            if (!host) return;
            // A finished transfer is not yet a success. The answer of the check may come later, so
            // the token and the path go along into its callback, and the token is tested again
            // there.
            Engine::CheckVideoFile(*host, path, [token, this, path](std::string problem) {
                if (!token.expired()) OnVideoChecked(path, problem);
            });
        },
        nullptr, MaxVideoBytes);
}

void AdAsset::DownloadVideoClip::OnVideoChecked(std::string path, const std::string& problem) {
    // An empty problem means that the file passed. A damaged file counts as an ordinary failure:
    // it is deleted, raises the retry turn and is fetched again to the same short path.
    if (!problem.empty()) {
        AdsLog::LogError(ConstValue::PimAds,
                         "Damaged " + assetName + " (" + shortPath + "): " + problem);
        Common::FileLib::DeleteFile(shortPath);  // of no use to anyone
        OnDownloadFail();
        return;
    }
    if (OnComplete) OnComplete(std::move(path));
    OnDownloadSuccess();
}

// ---- AdAsset ----

AdAsset::AdAsset(const AdsInfor& data, std::string videoShortPath,
                 SafeCallBack* safeCallBackControl, bool enableLog)
    : downloadIcon(std::make_unique<DownloadTex>(data.Icon(), "icon", MaxIconBytes,
                                                 safeCallBackControl, enableLog)),
      downloadBanner(std::make_unique<DownloadTex>(data.Banner(), "banner", MaxBannerBytes,
                                                   safeCallBackControl, enableLog)),
      downloadVideoClip(std::make_unique<DownloadVideoClip>(data.Video_url(),
                                                            std::move(videoShortPath), "video clip",
                                                            safeCallBackControl, enableLog)),
      nameGame(data.Title()),
      urlGame(data.Install_url()),
      adId(data.Id()) {
    // The lambdas hold a bare this, which works because the creative owns the downloads. It must
    // stay at the address where it was built, since moving it would leave them pointing at the old
    // object.
    downloadIcon->OnComplete = [this](auto image) { SetIcon(std::move(image)); };
    downloadBanner->OnComplete = [this](auto image) { SetBanner(std::move(image)); };
    downloadVideoClip->OnComplete = [this](std::string path) { SetUrlVideoClip(std::move(path)); };
}

// Sets able directly instead of going through CheckAbleAll, so OnAble is not invoked for such a
// creative; ask Able() instead.
AdAsset::AdAsset(std::shared_ptr<Engine::Sprite> icon_, std::shared_ptr<Engine::Sprite> banner_,
                 std::string fullPathVideoClip_, std::string nameGame_, std::string urlGame_)
    : icon(std::move(icon_)),
      banner(std::move(banner_)),
      fullPathVideoClip(std::move(fullPathVideoClip_)),
      nameGame(std::move(nameGame_)),
      urlGame(std::move(urlGame_)),
      able(true) {}

void AdAsset::RequestDownload() {
    // One constructor makes all three downloads and the other none, so testing the icon's is
    // enough.
    if (!downloadIcon) return;
    isDownloading = true;
    downloadIcon->RequestDownload();
    downloadBanner->RequestDownload();
    downloadVideoClip->RequestDownload();
}

void AdAsset::SetIcon(std::shared_ptr<Engine::Sprite> value) {
    icon = std::move(value);
    // The checks stand for icon, banner and video, in that order. The value is stored first,
    // because CheckAbleAll may invoke OnAble, whose handler can read it.
    checks[0] = true;
    CheckAbleAll();
}

void AdAsset::SetBanner(std::shared_ptr<Engine::Sprite> value) {
    banner = std::move(value);
    checks[1] = true;
    CheckAbleAll();
}

void AdAsset::SetUrlVideoClip(std::string urlVideoClip) {
    fullPathVideoClip = std::move(urlVideoClip);
    checks[2] = true;
    CheckAbleAll();
}

void AdAsset::CheckAbleAll() {
    if (!checks[0] || !checks[1] || !checks[2]) return;
    // Once: a part that arrives again (never, as parts stop after their success) changes nothing.
    if (able) return;
    // Both flags are settled before OnAble, so its handler sees the finished state.
    able = true;
    isDownloading = false;
    if (OnAble) OnAble();
}

}  // namespace QOR::Ads
