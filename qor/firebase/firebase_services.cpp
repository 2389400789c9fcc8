#include "qor/firebase/firebase_services.h"

#include <mutex>
#include <utility>

#include "services/analytics/analytics_client.h"
#include "services/common/environment.h"
#include "services/push_messaging/push_messaging_client.h"

namespace QOR::FirebaseLib {
namespace {
struct Clients {
    std::mutex mutex;
    std::unique_ptr<Services::AnalyticsClient> analytics;
    std::unique_ptr<Services::PushMessagingClient> messaging;
};

Clients& clients() {
    // Never destroyed: worker threads may still report while static objects go away.
    static Clients* c = new Clients();
    return *c;
}
}  // namespace

Services::AnalyticsClient& FirebaseServices::Analytics() {
    Clients& c = clients();
    std::lock_guard lock(c.mutex);
    if (!c.analytics) {
        c.analytics = std::make_unique<Services::AnalyticsClient>(
            Services::AnalyticsSettings::Load("", Services::Environment::Process()));
    }
    return *c.analytics;
}

Services::PushMessagingClient& FirebaseServices::Messaging() {
    Clients& c = clients();
    std::lock_guard lock(c.mutex);
    if (!c.messaging) {
        c.messaging = std::make_unique<Services::PushMessagingClient>(
            Services::PushMessagingSettings::Load("", Services::Environment::Process()));
    }
    return *c.messaging;
}

void FirebaseServices::SetAnalytics(std::unique_ptr<Services::AnalyticsClient> client) {
    std::unique_ptr<Services::AnalyticsClient> old;
    {
        std::lock_guard lock(clients().mutex);
        old = std::exchange(clients().analytics, std::move(client));
    }
}

void FirebaseServices::SetMessaging(std::unique_ptr<Services::PushMessagingClient> client) {
    std::unique_ptr<Services::PushMessagingClient> old;
    {
        std::lock_guard lock(clients().mutex);
        old = std::exchange(clients().messaging, std::move(client));
    }
}

}  // namespace QOR::FirebaseLib
