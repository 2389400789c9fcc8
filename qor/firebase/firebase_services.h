#pragma once
// Where the in-house wrappers find the clients of the outside analytics and push-messaging
// services. The run's services make the clients and put them in these slots
// (QOR::StartOutsideServices), and take them away again when they stop.
// Thread safety: any thread (the slots are atomic); the clients say what they allow.

#include "engine/core/service_slot.h"

namespace Services {
class AnalyticsClient;
class PushMessagingClient;
}  // namespace Services

namespace QOR::FirebaseLib {

class FirebaseServices {
public:
    /// The analytics client in use; nullptr (after a debug build stopped) when none runs.
    static Services::AnalyticsClient* Analytics() { return analyticsSlot.Get(); }
    /// The push-messaging client in use; nullptr (after a debug build stopped) when none runs.
    static Services::PushMessagingClient* Messaging() { return messagingSlot.Get(); }

    /// The analytics client's slot.
    static inline Engine::ServiceSlot<Services::AnalyticsClient> analyticsSlot{
        "The analytics client was used before the run's services made it or after they "
        "stopped: start them first (QOR::StartOutsideServices), and stop them after the scene"};
    /// The push-messaging client's slot.
    static inline Engine::ServiceSlot<Services::PushMessagingClient> messagingSlot{
        "The push-messaging client was used before the run's services made it or after they "
        "stopped: start them first (QOR::StartOutsideServices), and stop them after the scene"};
};

}  // namespace QOR::FirebaseLib
