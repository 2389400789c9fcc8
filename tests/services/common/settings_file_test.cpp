/*
 * Checks that text files are written whole, replaced on a second write, and that failures come
 * back as return values.
 */
#include "services/common/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

TEST(SettingsFile, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sp_settings_file_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // The "sub" directory does not exist yet, so the first write has to create it.
    const auto path = dir / "sub" / "value.txt";
    ASSERT_TRUE(Services::WriteTextFileAtomically(path, "first"));
    ASSERT_TRUE(Services::WriteTextFileAtomically(path, "second"));
    EXPECT_EQ(Services::ReadTextFile(path), "second");
    // Counts the directory's entries: exactly one means no temporary file was left beside the
    // target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "sub"),
                            std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(dir);
}

TEST(SettingsFile, MissingOrUnwritablePathsAreReported) {
    EXPECT_EQ(Services::ReadTextFile("/nonexistent/sp/file"), std::nullopt);
    EXPECT_FALSE(Services::WriteTextFileAtomically("/proc/sp_no_such/file", "x"));
}

}  // namespace
