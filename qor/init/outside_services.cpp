/*
 * Loads the settings of the outside services for this install, then builds the services from such
 * settings and hands each to a service stack under a name and with the slot it belongs in. The two
 * functions share nothing but the settings value, so a caller can change it between the two calls,
 * for example to clear makesAdNetworkSdk.
 */
#include "qor/init/outside_services.h"

#include <memory>

#include "engine/core/service_stack.h"
#include "engine/io/data_folder.h"
#include "qor/admob/ads_admob.h"
#include "qor/firebase/firebase_services.h"
#include "services/ad_network/ad_network_sdk.h"
#include "services/analytics/analytics_client.h"
#include "services/common/environment.h"
#include "services/push_messaging/push_messaging_client.h"

namespace QOR {

OutsideServiceSettings OutsideServiceSettingsForThisInstall() {
    const auto env = Services::Environment::Process();
    OutsideServiceSettings settings;
    settings.ads = Services::Ads::AdNetworkSettings::Load("", env);
    settings.analytics = Services::AnalyticsSettings::Load("", env);
    // An empty path means that the loaded settings named no file. The default is applied to that
    // case alone, so a path from the environment is kept.
    if (settings.analytics.eventsFile.empty()) {
        settings.analytics.eventsFile =
            (Engine::DataFolder::Path() / "analytics_events.jsonl").string();
    }
    settings.push = Services::PushMessagingSettings::Load("", env);
    if (settings.push.tokenFile.empty()) {
        settings.push.tokenFile = (Engine::DataFolder::Path() / "push_token.txt").string();
    }
    return settings;
}

void StartOutsideServices(Engine::ServiceStack& stack, const OutsideServiceSettings& settings) {
    using FirebaseLib::FirebaseServices;
    // When this is false, sdkSlot is not touched here, so the caller has to fill it. The other two
    // services are provided either way.
    if (settings.makesAdNetworkSdk) {
        stack.Provide("ad network SDK", std::make_unique<Services::Ads::AdNetworkSdk>(settings.ads),
                      Ads::AdsAdmob::sdkSlot);
    }
    stack.Provide("analytics client",
                  std::make_unique<Services::AnalyticsClient>(settings.analytics),
                  FirebaseServices::analyticsSlot);
    stack.Provide("push-messaging client",
                  std::make_unique<Services::PushMessagingClient>(settings.push),
                  FirebaseServices::messagingSlot);
}

}  // namespace QOR
