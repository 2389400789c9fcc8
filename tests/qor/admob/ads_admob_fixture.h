#pragma once
// The adapter on a scene object of its own, set up against a test SDK, in the headless harness.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/io/network_reachability.h"
#include "services/ad_network/headless_ad_presenter.h"
#include "tests/qor/admob/admob_test_env.h"
#include "tests/qor/firebase/service_test_env.h"

namespace AdmobTesting {

class AdsAdmobFixture : public ::testing::Test {
protected:
    AdsAdmobFixture() {
        Engine::NetworkReachability::SetOverride(
            Engine::Reachability::ReachableViaLocalAreaNetwork);
    }
    ~AdsAdmobFixture() override { Engine::NetworkReachability::SetOverride(std::nullopt); }

    /// Makes the SDK from `settings`, installs `config` (unless told not to) and sets up an
    /// adapter.
    void Start(bool withConfig = true) {
        sdk = std::make_unique<TestSdk>(settings);
        if (withConfig) InstallConfig(config);
        admob = Engine::GameObject::Create("AdsManager")->AddComponent<QOR::Ads::AdsAdmob>();
        admob->Setup();
    }
    /// Steps frames until `done` holds, giving the SDK's worker time to answer (wall-bounded).
    bool Until(const std::function<bool()>& done) { return QorTesting::StepUntil(harness, done); }
    Services::Ads::AdNetworkSdk& Sdk() { return sdk->sdk; }
    Services::Ads::HeadlessAdPresenter& Presenter() { return Sdk().BuiltInPresenter(); }
    /// Lines the adapter wrote for one format, without the prefix.
    std::vector<std::string> FormatLines(const std::string& adType) const {
        const std::string prefix = "[Ads.Admob." + adType + "] ";
        std::vector<std::string> lines;
        for (const std::string& line : timed.LinesWith(prefix)) {
            lines.push_back(line.substr(line.find(prefix) + prefix.size()));
        }
        return lines;
    }

    Services::Ads::AdNetworkSettings settings = FastSettings();
    QOR::Ads::AdmobConfig config = AllFormats();
    // Declared before the harness: the scene (and the adapter) goes before the SDK.
    std::unique_ptr<TestSdk> sdk;
    QorTesting::ServiceTestEnv services;
    Engine::Harness harness;
    TimedLog timed;
    QOR::Ads::AdsAdmob* admob = nullptr;
};

}  // namespace AdmobTesting
