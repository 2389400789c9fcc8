/*
 * Checks how a list of interface facts becomes a reachability answer, and how an override replaces
 * that answer until it is cleared. The classification test feeds Classify hand-built facts, so its
 * results do not depend on the machine, while the other tests read the real interfaces. The
 * override is shared by the whole process, so the test that sets it also clears it before ending.
 */
#include "engine/io/network_reachability.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(NetworkReachability, ClassifiesUpNonLoopbackInterfacesWithAddresses) {
    // After the name come the flags for up, running, loopback and having a usable address. The
    // three samples that would count save for one condition sit further down: down, notRunning and
    // linkLocalOnly.
    const InterfaceFacts lan{"eth0", true, true, false, true};
    const InterfaceFacts wifi{"wlp2s0", true, true, false, true};
    const InterfaceFacts carrier{"wwan0", true, true, false, true};
    const InterfaceFacts loopback{"lo", true, true, true, true};
    const InterfaceFacts down{"eth1", false, false, false, true};
    const InterfaceFacts notRunning{"eth2", true, false, false, true};
    const InterfaceFacts linkLocalOnly{"eth3", true, true, false, false};
    struct Case {
        std::vector<InterfaceFacts> interfaces;
        Reachability expected;
    };
    // A local network wins over carrier data whatever the order: {carrier, wifi} gives the local
    // area network although the carrier comes first. The name matters too, since eth0 and ppp0
    // carry identical flags yet land in different classes.
    const Case cases[] = {
        {{}, Reachability::NotReachable},
        {{loopback}, Reachability::NotReachable},
        {{loopback, down, notRunning, linkLocalOnly}, Reachability::NotReachable},
        {{loopback, lan}, Reachability::ReachableViaLocalAreaNetwork},
        {{wifi}, Reachability::ReachableViaLocalAreaNetwork},
        {{carrier}, Reachability::ReachableViaCarrierDataNetwork},
        {{carrier, wifi}, Reachability::ReachableViaLocalAreaNetwork},
        {{{"ppp0", true, true, false, true}}, Reachability::ReachableViaCarrierDataNetwork},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(NetworkReachability::Classify(cases[i].interfaces), cases[i].expected)
            << "case " << i;
    }
}

TEST(NetworkReachability, OverrideAnswersUntilCleared) {
    // Read before any override is set, so that clearing it can be compared with the machine's own
    // answer.
    const Reachability real = NetworkReachability::Current();
    NetworkReachability::SetOverride(Reachability::NotReachable);
    EXPECT_EQ(NetworkReachability::Current(), Reachability::NotReachable);
    EXPECT_TRUE(NetworkReachability::IsForcedOffline());
    NetworkReachability::SetOverride(Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(NetworkReachability::Current(), Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_FALSE(NetworkReachability::IsForcedOffline());
    NetworkReachability::SetOverride(std::nullopt);
    EXPECT_EQ(NetworkReachability::Current(), real);
    EXPECT_EQ(NetworkReachability::Classify(NetworkReachability::ReadInterfaces()), real);
}

TEST(NetworkReachability, LoopbackIsAlwaysAmongTheMachinesInterfaces) {
    bool sawLoopback = false;
    for (const auto& facts : NetworkReachability::ReadInterfaces()) {
        if (facts.loopback) sawLoopback = true;
    }
    EXPECT_TRUE(sawLoopback);
}
