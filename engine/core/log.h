#pragma once
// Engine log: information, warning and error lines kept as text.
// Sinks: the console (rich-text <color=...> tags become terminal colours on a terminal and are
// stripped otherwise), an optional file, and in-memory captures for tests.
// Every call writes exactly one line: control characters in the text (line breaks, NUL, escape,
// C1 controls, U+2028/U+2029) are written as visible escapes ("\n", "\x00", "\u0085"), so
// text quoted from outside can never forge a line or drive the terminal.
// A line carries at most kMaxLineBytes of its text (the rest is counted, not written), and the
// file stops growing at its byte limit with one line saying so, so a huge value logged in a loop
// cannot fill the disk.
// Thread safety: every function may be called from any thread; sinks run under the log's lock.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;  // as written, rich-text tags included
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    /// Longest text one line carries; longer texts end with " ... [N more bytes not logged]".
    static constexpr std::size_t kMaxLineBytes = 8 * 1024;
    /// Default limit of the log file.
    static constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

    /// Writes an information line.
    static void Info(std::string_view text);
    /// Writes a warning line.
    static void Warning(std::string_view text);
    /// Writes an error line.
    static void Error(std::string_view text);
    /// Writes a line of the given level to every sink.
    static void Write(LogLevel level, std::string_view text);

    /// Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    /// Removes a sink added by AddSink; unknown ids are ignored.
    static void RemoveSink(int id);

    /// Turns the console sink on or off (on by default).
    static void SetConsoleEnabled(bool enabled);
    /// Whether the console sink is on.
    static bool ConsoleEnabled();
    /// The console shows only lines of this level and above (Info, all lines, by default); the
    /// file and the sinks still get every line.
    static void SetConsoleLevel(LogLevel lowest);
    /// Also appends every line to this file (plain text, tags stripped) until it holds maxBytes;
    /// false if it cannot open.
    static bool OpenFile(const std::filesystem::path& path,
                         std::uintmax_t maxBytes = kMaxFileBytes);
    /// Stops writing to the log file.
    static void CloseFile();
};

/// Captures log lines while alive; by default it silences the console meanwhile, so expected
/// error lines are asserted by tests instead of printed.
class LogCapture {
public:
    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Copy of the lines captured so far.
    std::vector<LogLine> Lines() const;
    /// Whether any captured line contains the text.
    bool Contains(std::string_view text) const;
    /// Whether any captured line of this level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    /// How many captured lines contain the text.
    std::size_t Count(std::string_view text) const;
    /// All captured lines joined with newlines.
    std::string Text() const;
    /// Forgets the lines captured so far.
    void Clear();

private:
    struct State;
    std::shared_ptr<State> m_state;
    int m_sinkId = 0;
    bool m_silenced = false;
    bool m_consoleWasOn = true;
};

/// Removes <color=...>, </color>, <b>, </b>, <i>, </i>, <size=...> and </size> tags.
std::string StripRichText(std::string_view text);
/// Turns <color=...> tags into ANSI colour escapes and strips the other tags.
std::string RichTextToAnsi(std::string_view text);

}  // namespace Engine
