/*
 * Checks the Application switches and the Screen settings through their static functions. That
 * state outlives a single test, so both tests put back the values they changed before they end.
 */
#include "engine/core/application.h"

#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/core/screen.h"

using namespace Engine;

namespace {

TEST(Application, FactsAndSwitches) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_TRUE(Application::analyticsEnabled());
    EXPECT_TRUE(Application::performanceReportingEnabled());
    Application::SetAnalyticsEnabled(false);
    Application::SetPerformanceReportingEnabled(false);
    EXPECT_FALSE(Application::analyticsEnabled());
    EXPECT_FALSE(Application::performanceReportingEnabled());
    Application::SetAnalyticsEnabled(true);
    Application::SetPerformanceReportingEnabled(true);
}

TEST(Screen, SleepTimeoutAndSizeWithSafeArea) {
    EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting);
    Screen::SetSleepTimeout(Screen::NeverSleep);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
    Screen::SetSleepTimeout(Screen::SystemSetting);
    Screen::SetSize(800, 600);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    // The safe area has to follow SetSize and cover the whole screen from its origin.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 800, 600));
    // Sizes below one are raised, so a requested width of 0 reads back as 1.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1) << "a zero-sized window never divides by zero downstream";
    Screen::SetSize(1920, 1080);
}

}  // namespace
