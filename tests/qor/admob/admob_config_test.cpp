/*
 * Checks how an ad configuration answers ids and how it is read from JSON. Ids are first tried on
 * configurations built in code, where the format's switch is weighed before the choice between
 * sample and configured id. Parsing is then tried on text with wrong types, an unknown member and
 * broken input, with a log capture catching the warnings. Last, the JSON assets in the source tree
 * go through the same parser and are compared with the sample ids of their own platform.
 */
#include "qor/admob/admob_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log_capture.h"
#include "services/ad_network/sample_unit_ids.h"

namespace {

using QOR::Ads::AdmobConfig;
using QOR::Ads::BannerSizeOp;
using Services::Ads::SampleUnitIds;

// A file that cannot be opened gives an empty string and no error, so a missing asset shows up
// only in the caller's checks.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// This machine is not Android, so the iOS asset and the iOS sample ids are the ones in use.
TEST(AdmobConfigTest, IdsAnswerEmptyWhenOffTheSampleWithTestIdsElseTheConfiguredId) {
    struct Case {
        const char* name;
        bool used;
        bool useTestID;
        std::string expected;
    };
    const SampleUnitIds& samples = SampleUnitIds::Ios();
    const Case cases[] = {
        {"format off", false, false, ""},
        {"format off, test ids", false, true, ""},
        {"test ids", true, true, samples.interstitial},
        {"configured", true, false, "my-inter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdmobConfig config;
        config.useInterstitialAd = c.used;
        config.useTestID = c.useTestID;
        // The id is set in every case, so an empty answer can only come from the format being off.
        config.interID = "my-inter";
        EXPECT_EQ(config.InterID(), c.expected);
    }
    // No format is switched on here, yet the app id is answered: it depends on useTestID alone.
    AdmobConfig config;
    config.appID = "my-app";
    EXPECT_EQ(config.AppId(), "my-app");
    config.useTestID = true;
    EXPECT_EQ(config.AppId(), samples.appId);
    config.useBannerAd = config.useRewardVideoAd = config.useAOA = config.useNative = true;
    EXPECT_EQ(config.BannerID(), samples.banner);
    EXPECT_EQ(config.RewardVideoID(), samples.rewarded);
    EXPECT_EQ(config.AOAID(), samples.appOpen);
    EXPECT_EQ(config.NativeID(), samples.native);
    EXPECT_STREQ(AdmobConfig::PlatformAssetName(), "Admob config ios");
}

TEST(AdmobConfigTest, ParseKeepsDefaultsForMissingAndMistypedMembers) {
    Engine::LogCapture log;
    // Two members have the wrong type, text for a number and a number for text. Each is skipped
    // with a warning while the members around it are still read.
    auto config = AdmobConfig::Parse(
        R"({"enableLog":true,"inter_interval":"thirty","rv_interval":12.5,"bannerSize":4,
            "interID":7,"useInterstitialAd":true,"unknown":1})");
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->EnableLog());
    // This member is absent from the text, so true is its default.
    EXPECT_TRUE(config->RequestOnLoadFailed());
    EXPECT_FLOAT_EQ(config->Inter_Interval(), 0);
    EXPECT_FLOAT_EQ(config->Rv_interval(), 12.5f);
    EXPECT_EQ(config->BannerSize(), BannerSizeOp::Leaderboard_728x90);
    // The interstitial format is on in the text, so the empty answer is the default id and not the
    // sign of a format switched off.
    EXPECT_EQ(config->InterID(), "");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "\"inter_interval\" is not a number"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "\"interID\" is not a text"));

    // The first text is valid JSON but not an object, the second is cut off; both give no
    // configuration at all instead of one full of defaults.
    EXPECT_FALSE(AdmobConfig::Parse("[1, 2]"));
    EXPECT_FALSE(AdmobConfig::Parse("{\"enableLog\": tru"));
}

TEST(AdmobConfigTest, ShippedAssetsUseTheSampleUnitsOfTheirPlatform) {
    const std::filesystem::path folder =
        std::filesystem::path(SP_SOURCE_DIR) / "qor/admob/resources";
    const struct {
        const char* asset;
        const SampleUnitIds& samples;
    } assets[] = {{"Admob config android", SampleUnitIds::Android()},
                  {"Admob config ios", SampleUnitIds::Ios()}};
    for (const auto& a : assets) {
        SCOPED_TRACE(a.asset);
        auto config = AdmobConfig::Parse(ReadFile(folder / (std::string(a.asset) + ".json")));
        ASSERT_TRUE(config);
        EXPECT_FALSE(config->IsBlockAds());
        // The app, app open and native ids are read as plain fields, so their checks hold whatever
        // the switches say. The other three go through the getters, which also require those
        // formats to be switched on.
        EXPECT_EQ(config->appID, a.samples.appId);
        EXPECT_EQ(config->BannerID(), a.samples.banner);
        EXPECT_EQ(config->InterID(), a.samples.interstitial);
        EXPECT_EQ(config->RewardVideoID(), a.samples.rewarded);
        EXPECT_EQ(config->aoaID, a.samples.appOpen);
        EXPECT_EQ(config->nativeID, a.samples.native);
        EXPECT_TRUE(config->ShowBannerOnBottom());
        EXPECT_GT(config->Inter_Interval(), 0);
        EXPECT_GT(config->Rv_interval(), 0);
    }
}

}  // namespace
