/*
 * Checks which URLs the opener accepts and how it starts xdg-open. The fixture keeps the opener in
 * recording mode, where the first test reads accepted URLs back from its list. The other two tests
 * turn recording off and point PATH at a folder of their choosing, so xdg-open is a script or
 * cannot be found. PATH, the flag and the list are process-wide and must be restored.
 */
#include "engine/io/url_opener.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/log_capture.h"
#include "temp_data_folder.h"

using namespace Engine;
using namespace std::chrono_literals;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UrlOpener::ClearRecorded();
        UrlOpener::SetRecording(true);
    }
    void TearDown() override {
        UrlOpener::SetRecording(true);
        UrlOpener::ClearRecorded();
    }
};

}  // namespace

TEST_F(UrlOpenerTest, OnlyHttpAndHttpsAreOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.kids.puzzle", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/A", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"market://details?id=x", false},
        {"mailto:a@b.c", false},
        {"http://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nfile:///etc", false},
        {"--help", false},
        {"", false},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        EXPECT_EQ(UrlOpener::Open(c.url), c.openable) << c.url;
        EXPECT_EQ(capture.Contains(LogLevel::Error, "Refused to open URL"), !c.openable) << c.url;
    }
    const auto recorded = UrlOpener::Recorded();
    // Three rows are openable and keep their order, so index 2 is the upper-case URL, recorded
    // with its case unchanged.
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0], "https://play.google.com/store/apps/details?id=com.kids.puzzle");
    EXPECT_EQ(recorded[2], "HTTPS://EXAMPLE.COM/A");
}

TEST_F(UrlOpenerTest, OpenerGetsTheUrlAsOneArgumentWithoutAShell) {
    Testing::TempDataFolder temp;
    const auto bin = temp.Path() / "bin";
    std::filesystem::create_directories(bin);
    const auto argsFile = temp.Path() / "args.txt";
    {
        // The inner scope closes the stream, so the script is complete and no longer open for
        // writing when it is executed.
        std::ofstream script(bin / "xdg-open");
        // The rename comes last, so args.txt appears only with both lines in it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << argsFile.string() << ".part'\n"
               << "mv '" << argsFile.string() << ".part' '" << argsFile.string() << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // The old PATH stays behind bin because the script itself needs mv.
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    const auto marker = temp.Path() / "pwned";
    // A shell would expand ${IFS} to whitespace and run touch, creating the marker.
    const std::string url =
        "https://example.com/?q=a;touch%20x&b='$(touch${IFS}" + marker.string() + ")'`id`|cat";
    UrlOpener::SetRecording(false);
    const bool opened = UrlOpener::Open(url);
    // PATH is restored before the assertion, which returns from the test on failure.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);

    // Waits at most 500 * 10 ms, about 5 s, for the script's output.
    for (int i = 0; i < 500 && !std::filesystem::exists(argsFile); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    std::ifstream in(argsFile);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(UrlOpener::Recorded().empty());
}

TEST_F(UrlOpenerTest, MissingOpenerIsReportedAsFailure) {
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", "/nonexistent-folder", 1);
    UrlOpener::SetRecording(false);
    LogCapture capture;
    const bool opened = UrlOpener::Open("https://example.com");
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Cannot start xdg-open"));
}
