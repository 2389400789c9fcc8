#include "qor/pim_ads/pim_ads_manager.h"

#include <filesystem>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/screen.h"
#include "engine/io/data_folder.h"
#include "engine/io/data_folder_lock.h"
#include "engine/io/files.h"
#include "engine/io/player_prefs.h"
#include "engine/ui/sprite.h"
#include "qor/ads/ads_log.h"
#include "qor/ads/const_value.h"
#include "qor/common/file_lib.h"
#include "qor/firebase/firebase_message_manager.h"
#include "qor/pim_ads/format/format_templates.h"
#include "qor/pim_ads/format/interstitials_ads_format.h"
#include "qor/pim_ads/format/video_reward_ads_format.h"
#include "qor/pim_ads/pim_ads_networking.h"

namespace QOR::Ads {
namespace {

using Common::FileLib;
using Engine::PlayerPrefs;
using FCM = FirebaseLib::FCM::FirebaseMessageManager;

// Holds the one configuration shared by the static accessors. Being a local static, it is built on
// first use, so code that runs during static initialisation can call it too.
std::unique_ptr<PimAdsConfig>& ConfigSlot() {
    static std::unique_ptr<PimAdsConfig> config;
    return config;
}

void Log(const std::string& msg, const std::string& title = ConstValue::PimAds) {
    // The flag is read on each call, so a configuration set later takes effect at once; without
    // one, logging is passed as off.
    const PimAdsConfig* config = PimAdsManager::Config();
    AdsLog::Log(title, msg, config && config->EnableLog());
}

// A picture kept in the data folder, or null (logged) when it is missing or does not decode.
std::shared_ptr<Engine::Sprite> LoadPicture(const char* shortPath, const char* what) {
    // A missing file is normal before any creative has been saved, so it returns here without an
    // error entry; only a file that exists but gives no sprite is reported.
    if (!FileLib::CheckFileOnDisk(shortPath)) return nullptr;
    const auto bytes = FileLib::LoadFileOnDisk(shortPath);
    std::shared_ptr<Engine::Sprite> sprite =
        bytes ? FileLib::ConvertBytesToSprite(*bytes) : nullptr;
    if (!sprite) AdsLog::LogError(ConstValue::PimAds, std::string("Damaged default ") + what);
    return sprite;
}

// A text kept from the server in an earlier run, or none when it is missing or over its bound
// (an older build stored what the server sent, however long): a value over the bound is
// dropped with a log line and the default creative is not built from it.
std::optional<std::string> StoredText(const char* key, std::size_t maxBytes) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    std::string text = PlayerPrefs::GetString(key);
    if (text.size() <= maxBytes) return text;
    AdsLog::LogError(ConstValue::PimAds, std::string("Stored \"") + key + "\" is " +
                                             std::to_string(text.size()) + " bytes, over " +
                                             std::to_string(maxBytes) + "; not used");
    return std::nullopt;
}

bool SavePicture(const std::shared_ptr<Engine::Sprite>& sprite, const char* shortPath) {
    if (!sprite) return false;
    const std::vector<std::uint8_t> png = FileLib::ConvertSpriteToBytes(*sprite);
    // An empty encoding counts as a failure and never reaches the disk, so it cannot replace a
    // picture with an empty file.
    return !png.empty() && FileLib::SaveFileOnDisk(shortPath, png);
}

}  // namespace

PimAdsConfig* PimAdsManager::Config() {
    if (ConfigSlot()) return ConfigSlot().get();
    Engine::Resources::RegisterLoader<PimAdsConfig>(&PimAdsConfig::Parse);
    if (const PimAdsConfig* asset =
            Engine::Resources::Load<PimAdsConfig>(PimAdsConfig::AssetName)) {
        // The slot owns a copy, so changes made through Config() leave the loaded asset as it was.
        // When loading fails the slot stays empty and the next call tries again.
        ConfigSlot() = std::make_unique<PimAdsConfig>(*asset);
    }
    return ConfigSlot().get();
}

void PimAdsManager::SetConfig(std::unique_ptr<PimAdsConfig> config) {
    ConfigSlot() = std::move(config);
}

bool PimAdsManager::IsBlocked() const {
    const PimAdsConfig* config = Config();
    // A missing configuration counts as blocked, which lets the show calls stop before they need
    // any setting.
    return !config || config->IsBlockAds();
}

bool PimAdsManager::HasAdsFromServer() const {
    return !IsBlocked() && isAdsAssetsAble;
}

bool PimAdsManager::HasAds() const {
    return isDefaultAssetsAble || HasAdsFromServer();
}

void PimAdsManager::Setup() {
    const PimAdsConfig* config = Config();
    if (!config) {
        Engine::Log::Warning("Not found: Pim Ads config");
        return;
    }
    if (config->IsBlockAds()) return;
    if (config->ApiKey().empty()) {
        AdsLog::LogError(ConstValue::PimAds,
                         "PimAds config has no apiKey (set HOUSE_AD_API_KEY): the server will "
                         "refuse every post");
    }
    Log(PimAdsNetworking::IsSendTracking() ? "Send data to PIM server"
                                           : "Not send data to PIM server");
    RemoveLeftoverVideos();
    LoadDefaultAssets();
    Log("Getting token ...");
    FCM::Instance()->CheckAndGetToken(
        [token = std::weak_ptr<int>(alive), this](const std::string& userToken) {
            if (token.expired()) return;
            Log("Get token success: " + FCM::Mask(userToken));
            RequestInforAndDownloadAdsAssets();
        });
}

void PimAdsManager::LoadDefaultAssets() {
    bool complete = true;
    auto fail = [&complete](const char* item) {
        Log(std::string("Load default asset fail: ") + item);
        complete = false;
    };
    std::shared_ptr<Engine::Sprite> icon = LoadPicture(ConstValue::DefaultIconPath, "icon");
    if (!icon) fail("Icon");
    std::shared_ptr<Engine::Sprite> banner = LoadPicture(ConstValue::DefaultBannerPath, "banner");
    if (!banner) fail("Banner");
    std::string video;
    if (FileLib::CheckFileOnDisk(ConstValue::DefaultVideoClipPath)) {
        video = FileLib::ConvertShortPathToFullPath(ConstValue::DefaultVideoClipPath);
    } else {
        fail("Video");
    }
    std::optional<std::string> title =
        StoredText(ConstValue::DefaultTitleKey, AdsInfor::MaxTitleBytes);
    if (!title) fail("Title");
    std::optional<std::string> url =
        StoredText(ConstValue::DefaultUrlGameKey, AdsInfor::MaxUrlBytes);
    if (!url) {
        Log("Load default asset fail: Url install");
        return;
    }
    if (!complete) return;
    defaultAssets = std::make_shared<AdAsset>(std::move(icon), std::move(banner), std::move(video),
                                              std::move(*title), std::move(*url));
    isDefaultAssetsAble = true;
    Log("Load default asset success");
}

// Entry point for starting and for retrying. Once the ads record is there, the two posts are
// skipped and only the asset step is asked for.
void PimAdsManager::RequestInforAndDownloadAdsAssets() {
    if (isInforAdsAble) {
        RequestAdsAssets();
        return;
    }
    RequestAdsInfor([this] { RequestAdsAssets(); });
}

void PimAdsManager::RequestAdsInfor(std::function<void()> onComplete) {
    if (isRequestingInfor || isInforAdsAble) return;
    Log("Updating user data ...");
    isRequestingInfor = true;
    const std::weak_ptr<int> token = alive;
    const PimAdsConfig* config = Config();
    PimAdsNetworking::Init(
        this, config && config->EnableLog(),
        [token, this, onComplete](bool success, const std::string& text) {
            if (token.expired()) return;
            if (!success) {
                Log("Updating user data fail: " + PimAdsNetworking::RedactSecrets(text));
                isRequestingInfor = false;
                return;
            }
            Log("Updated user data => Requesting ads infor");
            PimAdsNetworking::PostData(
                ConstValue::AdGet, [token, this, onComplete](bool got, const std::string& body) {
                    if (token.expired()) return;
                    AdGetData record;
                    std::string error;
                    if (got && !AdGetData::Read(body, record, &error)) {
                        AdsLog::LogError(ConstValue::PimAds, "Unreadable ads infor: " + error);
                        got = false;
                    }
                    if (!got) {
                        Log("Requesting ads infor fail: " + PimAdsNetworking::RedactSecrets(body));
                        isRequestingInfor = false;
                        return;
                    }
                    Log("Requested ads infor");
                    KeepFirstCreatives(record);
                    isInforAdsAble = true;
                    adsStats = std::move(record);
                    if (onComplete) onComplete();
                });
        });
}

// A creative costs three downloads, two pictures in memory and a video on disk: an answer
// listing thousands must not take the device with it.
void PimAdsManager::KeepFirstCreatives(AdGetData& record) const {
    const std::size_t listed = record.data.size();
    if (listed <= MaxCreatives) return;
    record.data.resize(MaxCreatives);
    AdsLog::LogError(ConstValue::PimAds, "Ads infor lists " + std::to_string(listed) +
                                             " creatives; the first " +
                                             std::to_string(MaxCreatives) + " are used, " +
                                             std::to_string(listed - MaxCreatives) + " ignored");
}

void PimAdsManager::RemoveLeftoverVideos() {
    const std::filesystem::path folder = Engine::DataFolder::Path();
    // A second game on the same folder must not delete the first one's videos.
    if (!Engine::DataFolderLock::Acquire(folder)) return;
    std::error_code error;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const bool video = name.ends_with(".mp4") || name.ends_with(".mp4.part");
        if (!name.starts_with(ConstValue::TempVideoPrefix) || !video) continue;
        if (std::filesystem::remove(entry.path(), error)) ++removed;
    }
    if (removed > 0) {
        Log("Removed " + std::to_string(removed) + " creative videos left by an earlier run");
    }
}

void PimAdsManager::RequestAdsAssets() {
    if (isRequestingAdsAssets || isAdsAssetsAble || !adsStats) return;
    Log("Requesting ads assets ...");
    isRequestingAdsAssets = true;
    const std::vector<AdsInfor>& data = adsStats->Data();
    // The list is sized once with null entries. An entry's index is its place in the server's
    // order and also selects the file its video is stored in.
    if (listAdAssets.empty()) listAdAssets.resize(data.size());
    const PimAdsConfig* config = Config();
    const bool enableLog = config && config->EnableLog();
    // Bounded by both sizes, because SetListAdAssets may have supplied a list of another length: 3
    // entries against 5 records give 3 passes.
    for (std::size_t order = 0; order < listAdAssets.size() && order < data.size(); ++order) {
        std::shared_ptr<AdAsset>& slot = listAdAssets[order];
        if (!slot) {
            const int index = static_cast<int>(order);
            slot = std::make_shared<AdAsset>(data[order], ConstValue::GetVideoClipShortPath(index),
                                             this, enableLog);
            // Set before the download is requested, so a creative that becomes ready early is
            // still reported.
            slot->OnAble = [this, index] { OnCreativeAble(index); };
        }
        if (!slot->IsDownloading()) slot->RequestDownload();
    }
}

void PimAdsManager::OnCreativeAble(int order) {
    Log("Request ads assets success: " + std::to_string(order));
    // Only the first ready creative goes further; later ones are logged and can then be found by
    // GetAdAsset.
    if (isAdsAssetsAble) return;
    // Set before the event is raised, so listeners that ask IsAdsAssetsAble already get true.
    isAdsAssetsAble = true;
    OverrideDefaultAssets(*listAdAssets[static_cast<std::size_t>(order)], order);
    updateAdsAssets.Raise();
}

void PimAdsManager::OverrideDefaultAssets(const AdAsset& adAsset, int order) {
    Log("Override default assets");
    bool anyReady = false;
    for (const auto& entry : listAdAssets) anyReady = anyReady || (entry && entry->Able());
    if (!anyReady) return;
    // Every file is replaced atomically and the texts are set last, only once the three files
    // are in place: an interrupted or failed override leaves the previous default usable.
    const bool saved = SavePicture(adAsset.Icon(), ConstValue::DefaultIconPath) &&
                       SavePicture(adAsset.Banner(), ConstValue::DefaultBannerPath) &&
                       Engine::Files::CopyReplacing(ConstValue::GetVideoClipShortPath(order),
                                                    ConstValue::DefaultVideoClipPath);
    if (!saved) {
        AdsLog::LogError(ConstValue::PimAds,
                         "Override default assets fail: a file could not be "
                         "written; the texts are kept");
        return;
    }
    PlayerPrefs::SetString(ConstValue::DefaultTitleKey, adAsset.NameGame());
    PlayerPrefs::SetString(ConstValue::DefaultUrlGameKey, adAsset.UrlGame());
}

// The choice is made among the ready entries only. If entries 0 and 2 of three are ready, the
// candidates are {0, 2} and a pick of 1 returns entry 2.
std::shared_ptr<AdAsset> PimAdsManager::GetAdAsset() {
    if (isAdsAssetsAble) {
        std::vector<std::size_t> ready;
        for (std::size_t i = 0; i < listAdAssets.size(); ++i) {
            if (listAdAssets[i] && listAdAssets[i]->Able()) ready.push_back(i);
        }
        if (!ready.empty()) {
            // The pick indexes ready directly, so it has to stay below ready.size().
            const int pick = Engine::Random::Range(0, static_cast<int>(ready.size()));
            return listAdAssets[ready[static_cast<std::size_t>(pick)]];
        }
    }
    return GetDefaultAssetIfHas();
}

std::shared_ptr<AdAsset> PimAdsManager::GetDefaultAssetIfHas() {
    if (!isDefaultAssetsAble) return nullptr;
    // Falling back to the default means no server creative was used, so each fallback asks the
    // server chain to go on.
    RequestInforAndDownloadAdsAssets();
    return defaultAssets;
}

bool PimAdsManager::ShowInterstitial(std::function<void(bool)> onShowAdFinished) {
    if (IsBlocked()) {
        if (onShowAdFinished) onShowAdFinished(false);
        return false;
    }
    std::shared_ptr<AdAsset> asset = GetAdAsset();
    // The format is looked up only when there is a creative to show, so no template is
    // instantiated for nothing.
    Format::InterstitialsAdsFormat* format = asset ? InterAds() : nullptr;
    if (!format) {
        Log("Show failed: ad not ready. Invoke callback.", ConstValue::Interstitial);
        // On failure the callback runs before this method returns, so the caller must be ready for
        // it during the call.
        if (onShowAdFinished) onShowAdFinished(false);
        RequestInforAndDownloadAdsAssets();
        return false;
    }
    Log("Show start..", ConstValue::Interstitial);
    format->Show(std::move(asset), [onShowAdFinished] {
        if (onShowAdFinished) onShowAdFinished(true);
    });
    return true;
}

bool PimAdsManager::ShowRewardVideo(std::function<void()> onSuccess,
                                    std::function<void()> onClosed) {
    if (IsBlocked()) {
        // A blocked network counts as a reward earned. onClosed is not called on this path, so
        // callers cannot rely on it for clean-up here.
        if (onSuccess) onSuccess();
        return false;
    }
    std::shared_ptr<AdAsset> asset = GetAdAsset();
    Format::VideoRewardAdsFormat* format = asset ? VideoRewardAds() : nullptr;
    if (!format) {
        Log("Show failed: ad not ready. Invoke onClosed callback.", ConstValue::RewardVideo);
        if (onClosed) onClosed();
        RequestInforAndDownloadAdsAssets();
        return false;
    }
    Log("Show start...", ConstValue::RewardVideo);
    format->Show(std::move(asset), [onSuccess, onClosed](bool earned) {
        // The reward is granted before the close is reported, and onClosed runs whether or not it
        // was earned.
        if (earned && onSuccess) onSuccess();
        if (onClosed) onClosed();
    });
    return true;
}

Engine::GameObject* PimAdsManager::CreateFormat(const char* portrait, const char* landscape) {
    Format::RegisterFormatTemplates();
    // A 1080x1920 screen takes the portrait template; a square one takes the landscape template,
    // because the test is strictly less.
    const char* name = Engine::Screen::width() < Engine::Screen::height() ? portrait : landscape;
    Engine::GameObject* original = Engine::Resources::LoadTemplate(name);
    if (!original) {
        AdsLog::LogError(ConstValue::PimAds, std::string("Not found: ") + name);
        return nullptr;
    }
    Engine::GameObject* copy = Engine::Instantiate(*original, gameObject());
    copy->SetName(name);
    // The copy stays inactive after creation, so nothing appears until a show call uses it.
    copy->SetActive(false);
    return copy;
}

Format::InterstitialsAdsFormat* PimAdsManager::InterAds() {
    // An existing format is reused, which is why a later rotation does not change the template.
    // After a missing template the reference is still empty and the next call tries again.
    if (!interAds) {
        if (Engine::GameObject* object =
                CreateFormat(InterstitialPortrait, InterstitialLandscape)) {
            interAds = object->GetComponent<Format::InterstitialsAdsFormat>();
        }
    }
    return interAds.Get();
}

Format::VideoRewardAdsFormat* PimAdsManager::VideoRewardAds() {
    if (!videoRewardAds) {
        if (Engine::GameObject* object = CreateFormat(VideoRewardPortrait, VideoRewardLandscape)) {
            videoRewardAds = object->GetComponent<Format::VideoRewardAdsFormat>();
        }
    }
    return videoRewardAds.Get();
}

void PimAdsManager::OnDestroy() {
    alive.reset();
    // The creatives' videos live as long as the run; the default creative keeps its own copy.
    for (std::size_t order = 0; order < listAdAssets.size(); ++order) {
        const std::string video = ConstValue::GetVideoClipShortPath(static_cast<int>(order));
        FileLib::DeleteFile(video);
        FileLib::DeleteFile(FileLib::PartialPath(video));
    }
}

}  // namespace QOR::Ads
