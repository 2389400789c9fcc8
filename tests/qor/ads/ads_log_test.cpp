/*
 * Captures the log to check the colour, level and wording of ads log lines, then checks the
 * numbered short paths of video clips.
 */
#include "qor/ads/ads_log.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "qor/ads/const_value.h"

using namespace Engine;
using QOR::Ads::AdsLog;

TEST(AdsLog, InformationLineOnlyWhenTheSwitchIsOnAndErrorsAlways) {
    LogCapture log;
    AdsLog::Log("Interstitial", "loaded", false);
    EXPECT_TRUE(log.Lines().empty());

    AdsLog::Log("Interstitial", "loaded", true);
    AdsLog::LogError("pim_ads", "no creative");
    // The call with the switch off left nothing behind, so two lines remain. The size is a hard
    // assertion because both entries are indexed next.
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "<color=green>Ads log [Interstitial]:</color> loaded");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[1].text, "<color=red>Ads log [pim_ads]:</color> no creative");
}

TEST(ConstValue, VideoShortPathCarriesTheOrder) {
    EXPECT_EQ(QOR::Ads::ConstValue::GetVideoClipShortPath(0), "temp_video_0.mp4");
    EXPECT_EQ(QOR::Ads::ConstValue::GetVideoClipShortPath(12), "temp_video_12.mp4");
}
