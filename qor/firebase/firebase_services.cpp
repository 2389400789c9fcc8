/*
 * Holds one analytics client and one push-messaging client for the whole process and builds each
 * when it is first asked for. The getters and setters share a single Clients object and its mutex,
 * so two threads asking at the same time get the same client. The getters return plain references
 * that outlive the lock, so replacing a client invalidates the references to it handed out before.
 */
#include "qor/firebase/firebase_services.h"

#include <mutex>
#include <utility>

#include "engine/io/data_folder.h"
#include "services/analytics/analytics_client.h"
#include "services/common/environment.h"
#include "services/push_messaging/push_messaging_client.h"

namespace QOR::FirebaseLib {
namespace {
// The mutex guards the two pointers, not the calls made on the clients, which happen after it is
// released.
struct Clients {
    std::mutex mutex;
    std::unique_ptr<Services::AnalyticsClient> analytics;
    std::unique_ptr<Services::PushMessagingClient> messaging;
};

// The stand-ins keep their files where the settings say; unless told otherwise, in the data
// folder, so the install keeps its token from run to run as a device does.
Services::AnalyticsSettings AnalyticsSettingsForThisInstall() {
    auto settings = Services::AnalyticsSettings::Load("", Services::Environment::Process());
    // A file name from the settings is kept; the data folder is used only when the name is empty.
    if (settings.eventsFile.empty()) {
        settings.eventsFile = (Engine::DataFolder::Path() / "analytics_events.jsonl").string();
    }
    return settings;
}

Services::PushMessagingSettings PushSettingsForThisInstall() {
    auto settings = Services::PushMessagingSettings::Load("", Services::Environment::Process());
    if (settings.tokenFile.empty()) {
        settings.tokenFile = (Engine::DataFolder::Path() / "push_token.txt").string();
    }
    return settings;
}

// The language runs a static local's initialiser once even when threads race to the first call, so
// the mutex inside needs no guard of its own.
Clients& clients() {
    // Never destroyed: worker threads may still report while static objects go away.
    static Clients* c = new Clients();
    return *c;
}
}  // namespace

Services::AnalyticsClient& FirebaseServices::Analytics() {
    Clients& c = clients();
    std::lock_guard lock(c.mutex);
    // Checked and created under one lock, so a second caller waits and then finds the finished
    // client. After SetAnalytics(null) the next call creates a client here again.
    if (!c.analytics) {
        c.analytics =
            std::make_unique<Services::AnalyticsClient>(AnalyticsSettingsForThisInstall());
    }
    return *c.analytics;
}

Services::PushMessagingClient& FirebaseServices::Messaging() {
    Clients& c = clients();
    std::lock_guard lock(c.mutex);
    if (!c.messaging) {
        c.messaging = std::make_unique<Services::PushMessagingClient>(PushSettingsForThisInstall());
    }
    return *c.messaging;
}

void FirebaseServices::SetAnalytics(std::unique_ptr<Services::AnalyticsClient> client) {
    // Declared outside the locked block so that the replaced client is destroyed after the mutex
    // is released. A destructor that waited for a thread calling Analytics() would otherwise
    // deadlock.
    std::unique_ptr<Services::AnalyticsClient> old;
    {
        std::lock_guard lock(clients().mutex);
        old = std::exchange(clients().analytics, std::move(client));
    }
}

void FirebaseServices::SetMessaging(std::unique_ptr<Services::PushMessagingClient> client) {
    // Same order as in SetAnalytics: swap under the lock, destroy after it.
    std::unique_ptr<Services::PushMessagingClient> old;
    {
        std::lock_guard lock(clients().mutex);
        old = std::exchange(clients().messaging, std::move(client));
    }
}

}  // namespace QOR::FirebaseLib
