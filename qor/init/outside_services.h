#pragma once
// The stand-ins of the outside services a run talks to (the ad network SDK, the analytics
// client, the push-messaging client), made on a ServiceStack in one order and put in the slots
// their users read (QOR::Ads::AdsAdmob::sdkSlot, QOR::FirebaseLib::FirebaseServices). The app
// and the tests make them the same way. Start them before the first scene and stop them after
// the last one went.
// Thread safety: main thread only.

#include "services/ad_network/ad_network_settings.h"
#include "services/analytics/analytics_settings.h"
#include "services/push_messaging/push_messaging_settings.h"

namespace Engine {
class ServiceStack;
}

namespace QOR {

struct OutsideServiceSettings {
    Services::Ads::AdNetworkSettings ads;
    /// False: the caller made the ad network SDK itself (a test's own).
    bool makesAdNetworkSdk = true;
    Services::AnalyticsSettings analytics;
    Services::PushMessagingSettings push;
};

/// The settings of this install: the process environment's (settings files and SP_ADS_*,
/// SP_ANALYTICS_*, SP_PUSH_* variables), with the analytics events in
/// "analytics_events.jsonl" and the token in "push_token.txt" of the data folder unless they
/// say otherwise, so the install keeps its token from run to run as a device does.
OutsideServiceSettings OutsideServiceSettingsForThisInstall();

/// Makes the ad network SDK (unless the settings have none), the analytics client and the
/// push-messaging client, in this order, on `stack`, which stops them in reverse.
void StartOutsideServices(Engine::ServiceStack& stack, const OutsideServiceSettings& settings);

}  // namespace QOR
