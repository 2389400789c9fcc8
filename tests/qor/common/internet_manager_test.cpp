/*
 * Checks how InternetManager judges the connection and how long it holds back callbacks. The tests
 * force a network state through an override, register callbacks on a host object, and step frames
 * after changing the state.
 */
#include "qor/common/internet_manager.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/io/network_reachability.h"
#include "tests/qor/common/host_component.h"

using namespace Engine;
using QOR::Common::InternetManager;

namespace {
using Host = QOR::Common::Testing::Host;

struct InternetFixture : ::testing::Test {
    Harness harness;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    // The override is global; clearing it keeps a forced state from leaking into the next test.
    void TearDown() override { NetworkReachability::SetOverride(std::nullopt); }
};
}  // namespace

TEST_F(InternetFixture, AvailabilityFollowsReachability) {
    NetworkReachability::SetOverride(Reachability::NotReachable);
    EXPECT_FALSE(InternetManager::IsInternetAvailable());
    // A mobile data connection counts as online just as a local network does.
    NetworkReachability::SetOverride(Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(InternetManager::IsInternetAvailable());
    NetworkReachability::SetOverride(Reachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(InternetManager::IsInternetAvailable());
}

TEST_F(InternetFixture, OnlineCallbackRunsByTheNextFrame) {
    NetworkReachability::SetOverride(Reachability::ReachableViaLocalAreaNetwork);
    bool ran = false;
    InternetManager::WaitInternet(host, [&] { ran = true; });
    harness.StepFrame();
    EXPECT_TRUE(ran);
}

TEST_F(InternetFixture, EveryWaiterRunsWithinAFrameOfComingOnline) {
    NetworkReachability::SetOverride(Reachability::NotReachable);
    int ran = 0;
    InternetManager::WaitInternet(host, [&] { ++ran; });
    InternetManager::WaitInternet(host, [&] { ++ran; });
    // The null callback waits alongside the others and must not keep them from running, so the
    // count ends at 2 with three waiters.
    InternetManager::WaitInternet(host, nullptr);
    harness.StepSeconds(3);
    EXPECT_EQ(ran, 0);
    NetworkReachability::SetOverride(Reachability::ReachableViaCarrierDataNetwork);
    harness.StepFrame();
    EXPECT_EQ(ran, 2);
}

TEST_F(InternetFixture, DeactivatedHostNeverRunsTheCallback) {
    NetworkReachability::SetOverride(Reachability::NotReachable);
    bool ran = false;
    InternetManager::WaitInternet(host, [&] { ran = true; });
    // The host goes inactive before the network comes up. The order matters: online first could
    // let the callback run.
    host->gameObject()->SetActive(false);
    NetworkReachability::SetOverride(Reachability::ReachableViaLocalAreaNetwork);
    harness.StepFrames(3);
    EXPECT_FALSE(ran);
}
