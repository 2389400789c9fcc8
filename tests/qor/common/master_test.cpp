/*
 * Checks Master's duration and rich-text formatting from tables of inputs and exact expected
 * strings.
 */
#include "qor/common/master.h"

#include <gtest/gtest.h>

using QOR::Common::Master;

TEST(Master, DurationTextsAtEveryRangeBoundary) {
    struct Case {
        int value;
        const char* second;
        const char* second2;
        const char* withPara;
    };
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. second2 shows just the minutes and seconds
    // within the hour, so 3600 gives 00:00 and 3661 gives 01:01.
    const Case cases[] = {
        {0, "00", "00:00", "0s"},
        {7, "07", "00:07", "7s"},
        {59, "59", "00:59", "59s"},
        {60, "01:00", "01:00", "01m 00s"},
        {75, "01:15", "01:15", "01m 15s"},
        {3599, "59:59", "59:59", "59m 59s"},
        {3600, "01:00:00", "00:00", "01h 00m 00s"},
        {3661, "01:01:01", "01:01", "01h 01m 01s"},
        {86399, "23:59:59", "59:59", "23h 59m 59s"},
        {86400, "1d 00:00:00", "00:00", "> 2 days"},
        {90061, "1d 01:01:01", "01:01", "> 2 days"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Master::ConvertSecond(c.value), c.second) << c.value;
        EXPECT_EQ(Master::ConvertSecond2(c.value), c.second2) << c.value;
        EXPECT_EQ(Master::ConvertSecondWithPara(c.value), c.withPara) << c.value;
    }
}

TEST(Master, ConvertMinuteShowsOnlyNonZeroLowerParts) {
    // Zero parts are left out: 1441 is 1440 + 1, a day and a minute, and skips the hours. Zero
    // itself still gives 0m.
    const std::pair<int, const char*> cases[] = {
        {0, "0m"},    {45, "45m"},     {60, "1h"},      {125, "2h 5m"},     {1439, "23h 59m"},
        {1440, "1d"}, {1441, "1d 1m"}, {1500, "1d 1h"}, {1501, "1d 1h 1m"}, {2880, "2d"},
    };
    for (const auto& [minute, text] : cases)
        EXPECT_EQ(Master::ConvertMinute(minute), text) << minute;
}

TEST(Master, ColorRichTextWrapsInAColourTag) {
    EXPECT_EQ(Master::ColorRichText("Ready", "00FF00"), "<color=#00FF00>Ready</color>");
    // Empty text keeps its tags, and a three-digit colour code goes in as given, not expanded.
    EXPECT_EQ(Master::ColorRichText("", "fff"), "<color=#fff></color>");
}
