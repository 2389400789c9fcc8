#pragma once
// The process-wide clients of the outside analytics and push-messaging services, created on
// first use from the process environment (settings files and SP_* variables); the events file
// and the token file default to "analytics_events.jsonl" and "push_token.txt" in the data
// folder. Tests and tools install clients of their own before anything touches them.
// Thread safety: any thread; creation and replacement are guarded by a lock. Replace a client
// only while nothing else uses it (tests between runs).
#include <memory>

namespace Services {
class AnalyticsClient;
class PushMessagingClient;
}  // namespace Services

namespace QOR::FirebaseLib {

class FirebaseServices {
public:
    /// The analytics client (created on first use).
    static Services::AnalyticsClient& Analytics();
    /// The push-messaging client (created on first use).
    static Services::PushMessagingClient& Messaging();
    /// Uses this analytics client from now on (null: create one again on next use).
    static void SetAnalytics(std::unique_ptr<Services::AnalyticsClient> client);
    /// Uses this push-messaging client from now on (null: create one again on next use).
    static void SetMessaging(std::unique_ptr<Services::PushMessagingClient> client);
};

}  // namespace QOR::FirebaseLib
