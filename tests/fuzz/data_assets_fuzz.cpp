// The data assets and settings files the game and its stand-ins read at start: "PimAds config",
// "Admob config android/ios", "GA setting", "FCM setting", "Dotween manager", "Privacy setting",
// the content catalogue, and the settings files of the ad network, analytics and push-messaging
// stand-ins with their environment overrides (each variable set to the input's first line). Any
// text must read without undefined behaviour, and what reads must answer its queries.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "game/content/content_catalogue.h"
#include "game/panel/privacy_setting.h"
#include "qor/admob/admob_config.h"
#include "qor/common/dotween_manager.h"
#include "qor/firebase/firebase_message_manager.h"
#include "qor/firebase/ga_manager.h"
#include "qor/pim_ads/pim_ads_config.h"
#include "services/ad_network/ad_network_settings.h"
#include "services/analytics/analytics_settings.h"
#include "services/push_messaging/push_messaging_settings.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void ReadPimAdsConfig(const std::string& text) {
    const auto config = QOR::Ads::PimAdsConfig::Parse(text);
    if (!config) return;
    (void)config->GameStoreId();
    (void)config->IpLookupUrl();
    (void)QOR::Ads::PimAdsConfig::IsSecureEnough(config->URL());
    (void)QOR::Ads::PimAdsConfig::IsDownloadable(config->URL_Dev());
}

void ReadAdmobConfig(const std::string& text) {
    const auto config = QOR::Ads::AdmobConfig::Parse(text);
    if (!config) return;
    (void)config->AppId();
    (void)config->BannerID();
    (void)config->InterID();
    (void)config->RewardVideoID();
    (void)config->AOAID();
    (void)config->NativeID();
}

void ReadCatalogue(const std::string& text) {
    // File names in the catalogue resolve against an empty folder: none of them exists.
    static const auto folder = Fuzz::EmptyFolder();
    (void)ContentCatalogue::Parse(text, folder);
}

// Every variable the stand-ins read, each set to the input's first line.
Services::Environment EnvironmentOf(const std::string& text) {
    const std::string line = text.substr(0, text.find_first_of(std::string("\n\0", 2)));
    std::map<std::string, std::string> values;
    for (const char* name :
         {"SP_ADS_ERROR_CODE", "SP_ADS_FILL_RATE", "SP_ADS_HEADLESS_AUTO", "SP_ADS_LATENCY_MS",
          "SP_ADS_SEED", "SP_ADS_SHOW_ERROR", "SP_ANALYTICS_CHECK_LATENCY_MS",
          "SP_ANALYTICS_FAILURE_STATUS", "SP_ANALYTICS_FAIL_DEPENDENCIES", "SP_PUSH_FAIL",
          "SP_PUSH_FAIL_MESSAGE", "SP_PUSH_LATENCY_MS"}) {
        values[name] = line;
    }
    return Services::Environment::FromMap(std::move(values));
}

void ReadServiceSettings(const std::string& text) {
    const std::string file =
        Fuzz::AsFile(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()).string();
    const Services::Environment none = Services::Environment::FromMap({});
    const Services::Environment env = EnvironmentOf(text);
    for (const Services::Environment* e : {&none, &env}) {
        (void)Services::Ads::AdNetworkSettings::Load(file, *e);
        (void)Services::AnalyticsSettings::Load(file, *e);
        (void)Services::PushMessagingSettings::Load(file, *e);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLog();
    const std::string text = Fuzz::Text(data, size);
    ReadPimAdsConfig(text);
    ReadAdmobConfig(text);
    (void)QOR::FirebaseLib::FA::GAManager::Parse(text);
    (void)QOR::FirebaseLib::FCM::FirebaseMessageManager::Parse(text);
    (void)QOR::Common::DOTweenManager::Parse(text);
    (void)PrivacySetting::Parse(text);
    ReadCatalogue(text);
    ReadServiceSettings(text);
    return 0;
}
