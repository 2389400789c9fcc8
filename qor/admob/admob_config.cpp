/*
 * Turns a JSON text into a settings object and decides which ad ids the adapter gets. Parse starts
 * from a fresh AdmobConfig, and the Read overloads, one per field type, overwrite a field only
 * when its member is present and well typed, so one bad member does not cost the others. The id
 * getters share IdFor, which is handed the samples of the running platform.
 */
#include "qor/admob/admob_config.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/io/json_number.h"
#include "qor/common/master.h"
#include "services/ad_network/sample_unit_ids.h"

namespace QOR::Ads {
namespace {

using Json = nlohmann::json;

// Returns void so that a Read overload can log and leave in one return statement, with its field
// untouched.
void WrongType(const char* key, const char* wanted) {
    Engine::Log::Warning(std::string("Admob config: \"") + key + "\" is not " + wanted +
                         "; the default is kept");
}

void Read(const Json& json, const char* key, bool& field) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_boolean()) return WrongType(key, "true or false");
    field = it->get<bool>();
}

void Read(const Json& json, const char* key, float& field) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    const Engine::CheckedNumber<float> number = Engine::JsonFloat<float>(*it);
    if (!number.value) return WrongType(key, "a number in range");
    field = *number.value;
}

void Read(const Json& json, const char* key, std::string& field) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_string()) return WrongType(key, "a text");
    field = it->get<std::string>();
}

// The size is stored by its number; numbers outside the list mean the smart banner.
void Read(const Json& json, const char* key, BannerSizeOp& field) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    const Engine::CheckedNumber<int> number = Engine::JsonInteger<int>(*it);
    // is_number_integer turns down 2.0, which the JSON library holds as a float, whatever
    // JsonInteger made of it.
    if (!it->is_number_integer() || !number.value) return WrongType(key, "a whole number in range");
    // The number is not checked against the enumerators: 7 stays 7, which an enum class over int
    // may hold, so code that switches on the size needs a default branch.
    field = static_cast<BannerSizeOp>(*number.value);
}

const Services::Ads::SampleUnitIds& PlatformSamples() {
    return Common::Master::IsAndroid() ? Services::Ads::SampleUnitIds::Android()
                                       : Services::Ads::SampleUnitIds::Ios();
}

}  // namespace

const char* AdmobConfig::PlatformAssetName() {
    return Common::Master::IsAndroid() ? AndroidAssetName : IosAssetName;
}

std::unique_ptr<AdmobConfig> AdmobConfig::Parse(const std::string& text) {
    // With exceptions off, broken text gives a discarded value, which is not an object; it ends in
    // null just as a valid text such as [1] does.
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object()) return nullptr;
    auto config = std::make_unique<AdmobConfig>();
    AdmobConfig& c = *config;
    // A new field needs its own line here; without one the asset's value is ignored and nothing is
    // logged.
    Read(json, "enableLog", c.enableLog);
    Read(json, "useTestID", c.useTestID);
    Read(json, "isBlockAds", c.isBlockAds);
    Read(json, "requestOnLoadFailed", c.requestOnLoadFailed);
    Read(json, "appID", c.appID);
    Read(json, "useBannerAd", c.useBannerAd);
    Read(json, "bannerID", c.bannerID);
    Read(json, "bannerSize", c.bannerSize);
    Read(json, "autoShowBanner", c.autoShowBanner);
    Read(json, "showBannerOnBottom", c.showBannerOnBottom);
    Read(json, "useInterstitialAd", c.useInterstitialAd);
    Read(json, "interID", c.interID);
    Read(json, "inter_interval", c.inter_interval);
    Read(json, "useRewardVideoAd", c.useRewardVideoAd);
    Read(json, "rewardVideoID", c.rewardVideoID);
    Read(json, "rv_interval", c.rv_interval);
    Read(json, "useAOA", c.useAOA);
    Read(json, "aoaID", c.aoaID);
    Read(json, "useNative", c.useNative);
    Read(json, "nativeID", c.nativeID);
    return config;
}

AdmobConfig* AdmobConfig::LoadForPlatform() {
    Engine::Resources::RegisterLoader<AdmobConfig>(&AdmobConfig::Parse);
    // The resource cache keeps the object, so a caller that holds on to the settings copies them,
    // as AdsAdmob::Setup does.
    return Engine::Resources::Load<AdmobConfig>(PlatformAssetName());
}

std::string AdmobConfig::IdFor(bool used, const char* sampleId,
                               const std::string& configured) const {
    // The switch wins over the test ids: a format that is off answers the empty string even with
    // useTestID on.
    if (!used) return "";
    if (useTestID) return sampleId;
    return configured;
}

std::string AdmobConfig::AppId() const {
    // The application id belongs to no single format, so it has no switch and counts as used.
    return IdFor(true, PlatformSamples().appId, appID);
}

std::string AdmobConfig::BannerID() const {
    return IdFor(useBannerAd, PlatformSamples().banner, bannerID);
}

std::string AdmobConfig::InterID() const {
    return IdFor(useInterstitialAd, PlatformSamples().interstitial, interID);
}

std::string AdmobConfig::RewardVideoID() const {
    return IdFor(useRewardVideoAd, PlatformSamples().rewarded, rewardVideoID);
}

std::string AdmobConfig::AOAID() const {
    return IdFor(useAOA, PlatformSamples().appOpen, aoaID);
}

std::string AdmobConfig::NativeID() const {
    return IdFor(useNative, PlatformSamples().native, nativeID);
}

}  // namespace QOR::Ads
