/*
 * Follows log lines to the places they end up: a LogCapture in memory and an optional file. The
 * capture keeps rich text tags while the file gets plain text, and both get control characters
 * escaped and long lines cut. File tests use a temporary path with the process id in it, remove
 * what an earlier run left there, and call CloseFile before reading the file back.
 */
#include "engine/core/log.h"

#include "engine/core/log_capture.h"
#include "engine/core/rich_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

using namespace Engine;

namespace {
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(Log, CaptureKeepsLevelAndRichTextAsWritten) {
    LogCapture capture;
    Log::Info("<color=green>Ads log [init]:</color> ready");
    Log::Warning("slow");
    Log::Error("<color=red>broken</color>");

    auto lines = capture.Lines();
    // ASSERT rather than EXPECT, because the lines below index into the vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "<color=green>Ads log [init]:</color> ready");
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "broken"));
}

// Known tags disappear from the stripped text, and a colour becomes an escape sequence closed by a
// reset. Bold, italic and size have no terminal form here, so both results are alike. A lone "<",
// an unknown tag and a tag without its ">" are ordinary text and stay as written.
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
    auto path = std::filesystem::temp_directory_path() /
                ("sp_log_file_test_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    LogCapture quiet;
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("<color=yellow>GA log:</color> event");
    Log::Error("bad");
    Log::CloseFile();

    // The colour tags are gone, an error gets its level as a prefix, and an info line gets none.
    EXPECT_EQ(FileText(path), "GA log: event\nError: bad\n");
    std::filesystem::remove(path);
}

// Text quoted from outside (a server answer, a stored value) cannot forge a line or reach the
// terminal: every call is one line with its control characters written as escapes.
TEST(Log, ControlCharactersAreEscapedSoOneCallIsOneLine) {
    struct Case {
        std::string in;
        std::string written;
    };
    // The cases cover newlines, a NUL, a tab, the bell, escape and delete, the two-byte controls
    // U+0085 and U+009B, and the separators U+2028 and U+2029. The NUL case gives its length of 8,
    // since a string built from the bare literal would end at the NUL. The last case shows that
    // other non-ASCII text passes through and that a backslash already in the text is not doubled.
    const Case cases[] = {
        {"bad {\"a\":1}\nSave: {\"sbsItems\":[]}\r\nError: DataManager: x",
         "bad {\"a\":1}\\nSave: {\"sbsItems\":[]}\\r\\nError: DataManager: x"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"tab\tbell\a esc\033[31m del\x7f", "tab\\tbell\\x07 esc\\x1b[31m del\\x7f"},
        {"next\xC2\x85line \xC2\x9B csi", "next\\u0085line \\u009b csi"},
        {"sep\xE2\x80\xA8par\xE2\x80\xA9", "sep\\u2028par\\u2029"},
        {"plain ünï 🐱 \\n stays", "plain ünï 🐱 \\n stays"},
    };
    auto path = std::filesystem::temp_directory_path() /
                ("sp_log_escape_test_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    LogCapture capture;
    ASSERT_TRUE(Log::OpenFile(path));
    std::string expectedFile;
    for (const Case& c : cases) {
        Log::Info(c.in);
        expectedFile += c.written + "\n";
    }
    Log::CloseFile();
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    // The capture holds the escaped form too, so the escaping is not left to the file.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].text, cases[i].written);
    EXPECT_EQ(FileText(path), expectedFile);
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
    // Four threads with 250 lines each; a smaller count would mean that concurrent calls lost
    // lines.
    EXPECT_EQ(capture.Count("worker line"), 1000u);
}

TEST(Log, ALineCarriesAtMostItsCapAndSaysHowMuchWasLeftOut) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::size_t cap = Log::kMaxLineBytes;
    // "Get: " is 5 bytes, so this text is exactly as long as the cap and must come through uncut.
    const std::string atCap = "Get: " + std::string(cap - 5, 'x');
    // A two-byte character straddling the cap is left out whole.
    const std::string straddling = std::string(cap - 1, 'a') + "\xC3\xA9" + "tail";
    const Case cases[] = {
        {"Save: {}", "Save: {}"},
        {atCap, atCap},
        {"Get: " + std::string(50 * 1024 * 1024, 'y'),
         "Get: " + std::string(cap - 5, 'y') + " ... [" +
             std::to_string(50 * 1024 * 1024 + 5 - cap) + " more bytes not logged]"},
        {straddling, std::string(cap - 1, 'a') + " ... [6 more bytes not logged]"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        Log::Info(c.text);
        ASSERT_EQ(capture.Lines().size(), 1u);
        // Only the first 20 bytes go into a failure message, as one of the texts is 50 MB long.
        EXPECT_EQ(capture.Lines()[0].text, c.expected) << c.text.substr(0, 20);
    }
}

TEST(Log, TheFileStopsAtItsLimitWithOneLineSayingSo) {
    auto path = std::filesystem::temp_directory_path() /
                ("sp_log_limit_test_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    LogCapture quiet;
    // Each line takes 18 bytes with its newline. Five make 90, and a sixth would make 108, over
    // the limit of 100. The closing warning is written even though it goes past the limit.
    ASSERT_TRUE(Log::OpenFile(path, 100));
    for (int i = 0; i < 50; ++i) Log::Info("line " + std::to_string(i) + " of the run");
    Log::CloseFile();
    const std::string expected =
        "line 0 of the run\nline 1 of the run\nline 2 of the run\nline 3 of the run\n"
        "line 4 of the run\nWarning: Log: the file reached its limit of 100 bytes; later lines go "
        "to the console only\n";
    EXPECT_EQ(FileText(path), expected);
    EXPECT_EQ(quiet.Lines().size(), 50u);  // the other sinks still get every line

    // Reopening counts what the file already holds.
    ASSERT_TRUE(Log::OpenFile(path, std::filesystem::file_size(path) + 20));
    Log::Info("fits in 20");
    Log::Info("does not fit");
    Log::CloseFile();
    // What follows the earlier text shows that reopening appends and does not truncate.
    EXPECT_EQ(FileText(path).substr(expected.size()),
              "fits in 20\nWarning: Log: the file reached its limit of " +
                  std::to_string(expected.size() + 20) +
                  " bytes; later lines go to the console only\n");
    std::filesystem::remove(path);
}
