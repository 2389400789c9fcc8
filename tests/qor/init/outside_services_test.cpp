// The outside services' stand-ins made on a stack: in their slots while it runs, and a
// programmer error to reach once it stopped.
#include "qor/init/outside_services.h"

#include <gtest/gtest.h>

#include "engine/core/service_stack.h"
#include "qor/admob/ads_admob.h"
#include "qor/firebase/firebase_services.h"

namespace {

using QOR::FirebaseLib::FirebaseServices;

// The inner block ends the stack's life, so the checks after it see the slots as they are once the
// services have stopped.
TEST(OutsideServices, AreReachableWhileTheStackRunsAndAProgrammerErrorAfterItStopped) {
    {
        Engine::ServiceStack stack;
        QOR::StartOutsideServices(stack, QOR::OutsideServiceSettings{});
        // The names come in the order the services were started.
        EXPECT_EQ(stack.Names(), (std::vector<std::string>{"ad network SDK", "analytics client",
                                                           "push-messaging client"}));
        EXPECT_NE(QOR::Ads::AdsAdmob::sdkSlot.Find(), nullptr);
        EXPECT_NE(FirebaseServices::Analytics(), nullptr);
        EXPECT_NE(FirebaseServices::Messaging(), nullptr);
    }
    // Find() answers null for an empty slot, while Get() treats it as a programmer error.
    EXPECT_EQ(QOR::Ads::AdsAdmob::sdkSlot.Find(), nullptr);
    // The death is expected only in debug builds; with NDEBUG the macro just runs the statement.
    EXPECT_DEBUG_DEATH(FirebaseServices::Analytics(),
                       "The analytics client was used before the run's services made it or "
                       "after they stopped");
    EXPECT_DEBUG_DEATH(FirebaseServices::Messaging(), "The push-messaging client was used");
    EXPECT_DEBUG_DEATH(QOR::Ads::AdsAdmob::sdkSlot.Get(), "The ad network SDK was used");
}

}  // namespace
