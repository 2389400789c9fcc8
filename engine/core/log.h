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
// Kept light on purpose, since most sources include it: tests capture lines with LogCapture
// (log_capture.h), and the rich-text helpers are in rich_text.h.
// Thread safety: every function may be called from any thread; sinks run under the log's lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/log_line.h"

namespace Engine {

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
    static bool OpenFile(const std::string& path, std::uintmax_t maxBytes = kMaxFileBytes);
    /// Stops writing to the log file.
    static void CloseFile();
};

}  // namespace Engine
