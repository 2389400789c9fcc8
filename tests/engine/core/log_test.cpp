#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace Engine;

TEST(Log, CaptureKeepsLevelAndRichTextAsWritten) {
    LogCapture capture;
    Log::Info("<color=green>Ads log [init]:</color> ready");
    Log::Warning("slow");
    Log::Error("<color=red>broken</color>");

    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "<color=green>Ads log [init]:</color> ready");
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "broken"));
}

TEST(Log, RichTextTagsStrippedOrTurnedIntoTerminalColours) {
    struct Case {
        const char* in;
        const char* stripped;
        const char* ansi;
    };
    const Case cases[] = {
        {"<color=green>ok</color> go", "ok go", "\033[32mok\033[0m go"},
        {"<color=\"red\">x</color>", "x", "\033[31mx\033[0m"},
        {"<b>bold</b> <i>it</i> <size=20>big</size>", "bold it big", "bold it big"},
        {"a < b and <unknown> stay", "a < b and <unknown> stay", "a < b and <unknown> stay"},
        {"unclosed <color=red", "unclosed <color=red", "unclosed <color=red"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripRichText(c.in), c.stripped) << c.in;
        EXPECT_EQ(RichTextToAnsi(c.in), c.ansi) << c.in;
    }
}

TEST(Log, FileSinkWritesPlainLines) {
    auto path = std::filesystem::temp_directory_path() / "sp_log_file_test.txt";
    std::filesystem::remove(path);
    LogCapture quiet;
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("<color=yellow>GA log:</color> event");
    Log::Error("bad");
    Log::CloseFile();

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "GA log: event\nError: bad\n");
    std::filesystem::remove(path);
}

TEST(Log, LinesFromManyThreadsAreAllKept) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i) Log::Info("worker line");
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(capture.Count("worker line"), 1000u);
}
