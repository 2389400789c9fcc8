/*
 * Checks the identifier kept in the data folder, the system facts and the stored screen size. The
 * identifier tests switch between data folders to tell a value read from disk from one that is
 * merely remembered.
 */
#include "engine/io/device_info.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>

#include "engine/core/log_capture.h"
#include "engine/io/files.h"
#include "temp_data_folder.h"

using namespace Engine;

namespace {

// Gives an empty string when the file cannot be read; the 32-character identifier differs from
// that too.
std::string MachineId() {
    std::ifstream in("/etc/machine-id");
    std::string id;
    std::getline(in, id);
    return id;
}

}  // namespace

TEST(DeviceInfo, IdentifierIsRandomPerInstallAndKeptInTheDataFolder) {
    std::string first;
    {
        Testing::TempDataFolder install;
        first = DeviceInfo::DeviceUniqueIdentifier();
        EXPECT_EQ(first.size(), 32u);
        EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), first);
        EXPECT_EQ(Files::LoadText("device_id"), first);
        EXPECT_NE(first, MachineId());

        // Another install gets its own id; coming back reads the kept one from disk.
        const auto folder = install.Path();
        {
            Testing::TempDataFolder other;
            EXPECT_NE(DeviceInfo::DeviceUniqueIdentifier(), first);
        }
        DataFolder::SetOverride(folder);
        // The added line break must be ignored on reading, since the last check expects the bare
        // 32 characters again.
        ASSERT_TRUE(Files::Save("device_id", first + "\n"));
        // Asking for the identifier in a third folder puts another value in between, so the final
        // one has to come from the first folder's file.
        Testing::TempDataFolder detour;
        (void)DeviceInfo::DeviceUniqueIdentifier();
        DataFolder::SetOverride(folder);
        EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), first);
    }
}

TEST(DeviceInfo, DamagedIdFileIsReplaced) {
    Testing::TempDataFolder install;
    ASSERT_TRUE(Files::Save("device_id", "not an id"));
    LogCapture capture;
    const std::string id = DeviceInfo::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Device id file is not valid"));
    // The replacement is also written back, so the next read finds a valid file.
    EXPECT_EQ(Files::LoadText("device_id"), id);
}

TEST(DeviceInfo, DesktopFactsAndScreenSize) {
    EXPECT_EQ(DeviceInfo::DeviceType(), "Desktop");
    utsname facts{};
    ASSERT_EQ(uname(&facts), 0);
    const std::string os = DeviceInfo::OperatingSystem();
    // Only the start is compared, as more text may follow the system name and release.
    EXPECT_TRUE(os.starts_with(std::string(facts.sysname) + " " + facts.release)) << os;

    DeviceInfo::SetScreenSize(1280, 720);
    EXPECT_EQ(DeviceInfo::ScreenWidth(), 1280);
    EXPECT_EQ(DeviceInfo::ScreenHeight(), 720);
    // A negative width is stored as 0.
    DeviceInfo::SetScreenSize(-5, 10);
    EXPECT_EQ(DeviceInfo::ScreenWidth(), 0);
}
