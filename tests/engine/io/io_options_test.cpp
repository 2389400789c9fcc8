/*
 * Checks that command line switches reach the data folder, the network state and the URL opener,
 * and that a switch lacking its value is reported.
 */
#include "engine/io/io_options.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "engine/io/data_folder.h"
#include "engine/io/network_reachability.h"
#include "engine/io/url_opener.h"

using namespace Engine;

TEST(IoOptions, CommandLineSwitchesReachTheirParts) {
    // Switched off first, so the check below shows that the command line turned it on.
    UrlOpener::SetRecording(false);
    const char* argv[] = {"shape-puzzle",        "--seed",    "4",         "--data-dir",
                          "/tmp/sp-options-dir", "--offline", "--headless"};
    // "--seed" and its value do not make the call fail.
    EXPECT_TRUE(IoOptions::ApplyCommandLine(7, argv));
    EXPECT_EQ(DataFolder::Resolve(), "/tmp/sp-options-dir");
    EXPECT_EQ(NetworkReachability::Current(), Reachability::NotReachable);
    EXPECT_TRUE(UrlOpener::IsRecording());

    // These overrides outlive the test and would otherwise affect later ones.
    DataFolder::ClearOverride();
    NetworkReachability::SetOverride(std::nullopt);
}

TEST(IoOptions, DataDirWithoutFolderIsAnError) {
    DataFolder::ClearOverride();
    const auto before = DataFolder::Resolve();
    const char* argv[] = {"shape-puzzle", "--data-dir"};
    LogCapture capture;
    EXPECT_FALSE(IoOptions::ApplyCommandLine(2, argv));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "--data-dir needs a folder"));
    EXPECT_EQ(DataFolder::Resolve(), before);
}
