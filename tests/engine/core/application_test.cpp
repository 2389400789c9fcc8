/*
 * Checks static state read through Application and Screen: the platform and reporting switches as
 * found, then how a size set on Screen comes back.
 */
#include "engine/core/application.h"

#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/core/screen.h"

using namespace Engine;

namespace {

TEST(Application, RunsAsTheLinuxPlayerWithItsOwnReportingOnUntilTurnedOff) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_TRUE(Application::analyticsEnabled());
    EXPECT_TRUE(Application::performanceReportingEnabled());
}

TEST(Screen, ASizeWithoutASafeAreaIsAllSafeAndNeverZero) {
    Screen::SetSize(800, 600);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 800, 600));
    // Zero width is raised to 1.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1) << "a zero-sized window never divides by zero downstream";
    // The size is static and outlives this test, so a usable one is left behind.
    Screen::SetSize(1920, 1080);
}

}  // namespace
