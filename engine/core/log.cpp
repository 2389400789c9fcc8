/*
 * Each log call becomes one escaped, length-capped line, which is then handed to the console, an
 * optional size-limited file and the registered sinks, in that order. One process-wide state and
 * its single mutex serialise all of this, so every destination sees lines in the same order.
 * Rich-text tags stay in the line itself and are rewritten per destination: colour codes for a
 * terminal, nothing for the file. A capture is simply a sink that appends to its own buffer, which
 * its query methods read under a separate lock.
 */
#include "engine/core/log.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/handler_errors.h"
#include "engine/core/log_capture.h"
#include "engine/core/rich_text.h"

namespace Engine {
namespace {

// Every field is read and written with mutex held; the helpers that take a LogState rely on the
// caller's lock.
struct LogState {
    std::mutex mutex;
    // Ordered by id, so sinks run in the order they were added.
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
    LogLevel consoleLowest = LogLevel::Info;
    std::ofstream file;
    // Counted here instead of asking the file system per line: the size found at opening plus what
    // was written since.
    std::uintmax_t fileBytes = 0;
    std::uintmax_t fileLimit = Log::kMaxFileBytes;
    bool fileFull = false;
};

// Keeps the first kMaxLineBytes of text, cut before a UTF-8 continuation byte.
std::string CappedText(std::string_view text) {
    if (text.size() <= Log::kMaxLineBytes) return std::string(text);
    // text[keep] is the first byte dropped, so stepping back while it is a continuation byte drops
    // a split character whole. With a three-byte character at 8191 to 8193, keep goes from 8192 to
    // 8191. The suffix comes on top of the limit.
    std::size_t keep = Log::kMaxLineBytes;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return std::string(text.substr(0, keep)) + " ... [" + std::to_string(text.size() - keep) +
           " more bytes not logged]";
}

void WriteFileLine(LogState& state, LogLevel level, const std::string& text);

// One call is one line: a line break, NUL or terminal control inside the text (an answer or a
// stored value quoted in a message) is written as a visible escape, so it can neither forge
// lines nor reach the terminal. C1 controls and the Unicode line and paragraph separators are
// escaped too, since some viewers break lines or read escape sequences at them.
std::string EscapeControls(std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Past the end these read as 0, which matches neither sequence below, so a sequence cut
        // off at the end is copied as it stands.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 0xF];
            ++i;
            continue;
        }
        if (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) {
            out += third == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        // Bytes from 0x80 up pass through, which keeps other UTF-8 text readable.
        if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
            continue;
        }
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    return out;
}

// One per process: the process's log, written from any thread.
LogState& TheLogState() {
    static LogState state;
    return state;
}

// Matches the exact lower-case name; anything else, such as a hex value or an empty one, selects
// the terminal's default foreground.
const char* AnsiFor(std::string_view colour) {
    static const std::pair<std::string_view, const char*> table[] = {
        {"red", "\033[31m"},   {"green", "\033[32m"},        {"yellow", "\033[33m"},
        {"blue", "\033[34m"},  {"magenta", "\033[35m"},      {"cyan", "\033[36m"},
        {"white", "\033[37m"}, {"orange", "\033[38;5;208m"}, {"grey", "\033[90m"},
        {"gray", "\033[90m"},  {"black", "\033[30m"},
    };
    for (const auto& [name, code] : table) {
        if (colour == name) return code;
    }
    return "\033[39m";
}

// Walks the text once; onTag gets each recognised tag's name and value, plain text is copied.
template <typename OnTag>
std::string RewriteTags(std::string_view text, OnTag onTag) {
    static constexpr std::string_view kTags[] = {"color", "/color", "b",    "/b",
                                                 "i",     "/i",     "size", "/size"};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            out += text[i++];
            continue;
        }
        std::size_t close = text.find('>', i);
        if (close == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        std::string_view inner = text.substr(i + 1, close - i - 1);
        // Without '=' find gives npos and the name is the whole tag: "color=red" splits into
        // "color" and "red", "/color" has an empty value.
        std::string_view name = inner.substr(0, inner.find('='));
        std::string_view value =
            inner.size() > name.size() ? inner.substr(name.size() + 1) : std::string_view{};
        bool known = std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags);
        if (!known) {
            // Only the '<' is copied, and scanning resumes right after it. In "a < b <b>c" the
            // first '<' pairs with the '>' of "<b>"; skipping to that '>' would miss the real tag.
            out += text[i++];
            continue;
        }
        onTag(out, name, value);
        i = close + 1;
    }
    return out;
}

const char* LevelPrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "Warning: ";
        case LogLevel::Error:
            return "Error: ";
        default:
            return "";
    }
}

void WriteConsole(const LogLine& line) {
    FILE* stream = line.level == LogLevel::Info ? stdout : stderr;
    // Each stream is tested separately, since one may be redirected while the other is a terminal.
    // The answer is kept from the first console line on.
    static const bool colourOut = isatty(fileno(stdout)) != 0;
    static const bool colourErr = isatty(fileno(stderr)) != 0;
    bool colour = stream == stdout ? colourOut : colourErr;
    std::string body = colour ? RichTextToAnsi(line.text) : StripRichText(line.text);
    // The body is passed as an argument, never as the format, so a '%' in a message is harmless.
    std::fprintf(stream, "%s%s\n", LevelPrefix(line.level), body.c_str());
    std::fflush(stream);
}

}  // namespace

std::string StripRichText(std::string_view text) {
    return RewriteTags(text, [](std::string&, std::string_view, std::string_view) {});
}

std::string RichTextToAnsi(std::string_view text) {
    return RewriteTags(text, [](std::string& out, std::string_view name, std::string_view value) {
        if (name == "color") {
            if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
                // Drops the first and last characters: a quoted red of 5 characters keeps 3. The
                // size test stops a lone quote from underflowing the length.
                value = value.substr(1, value.size() >= 2 ? value.size() - 2 : 0);
            }
            out += AnsiFor(value);
        } else if (name == "/color") {
            out += "\033[0m";
        }
    });
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

namespace {
void WriteFileLine(LogState& state, LogLevel level, const std::string& text) {
    if (!state.file.is_open() || state.fileFull) return;
    const std::string plain = std::string(LevelPrefix(level)) + StripRichText(text) + '\n';
    // A line that fits exactly is still written: at 90 of 100 bytes, 10 more pass and 11 do not.
    // After the first refusal even shorter lines are skipped until OpenFile resets the flag; the
    // notice itself goes beyond the limit.
    if (state.fileBytes + plain.size() > state.fileLimit) {
        state.fileFull = true;
        state.file << "Warning: Log: the file reached its limit of " << state.fileLimit
                   << " bytes; later lines go to the console only\n";
        state.file.flush();
        return;
    }
    state.file << plain;
    state.file.flush();
    state.fileBytes += plain.size();
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    // Escaping comes first because it lengthens text (a NUL becomes four bytes), so the cap
    // applies to the final form. Both run before the lock is taken.
    LogLine line{level, CappedText(EscapeControls(text))};
    auto& state = TheLogState();
    std::lock_guard lock(state.mutex);
    if (state.console && level >= state.consoleLowest) WriteConsole(line);
    WriteFileLine(state, level, line.text);
    // The mutex is not recursive and is held here, so a sink must not call any Log function.
    for (auto& [id, sink] : state.sinks) sink(line);
}

int Log::AddSink(Sink sink) {
    auto& state = TheLogState();
    std::lock_guard lock(state.mutex);
    int id = state.nextId++;
    state.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& state = TheLogState();
    std::lock_guard lock(state.mutex);
    // Taking the lock waits out a Write in progress, so the sink is not running once this returns.
    state.sinks.erase(id);
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& state = TheLogState();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
}

bool Log::ConsoleEnabled() {
    auto& state = TheLogState();
    std::lock_guard lock(state.mutex);
    return state.console;
}

void Log::SetConsoleLevel(LogLevel lowest) {
    auto& state = TheLogState();
    std::lock_guard lock(state.mutex);
    state.consoleLowest = lowest;
}

bool Log::OpenFile(const std::string& path, std::uintmax_t maxBytes) {
    auto& state = TheLogState();
    std::lock_guard lock(state.mutex);
    state.file.close();
    state.file.open(path, std::ios::app);
    std::error_code ec;
    // The file is opened for appending, so its existing content counts towards maxBytes. A failed
    // query counts as 0.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    state.fileBytes = ec ? 0 : size;
    state.fileLimit = maxBytes;
    state.fileFull = false;
    return state.file.is_open();
}

void Log::CloseFile() {
    auto& state = TheLogState();
    std::lock_guard lock(state.mutex);
    state.file.close();
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

LogCapture::LogCapture(bool silenceConsole) : m_state(std::make_shared<State>()) {
    // The sink holds its own reference to the state instead of the capture's address, so the
    // buffer lives as long as either does.
    auto state = m_state;
    m_sinkId = Log::AddSink([state](const LogLine& line) {
        std::lock_guard lock(state->mutex);
        state->lines.push_back(line);
    });
    if (silenceConsole) {
        m_silenced = true;
        // Saving the earlier setting lets captures nest: the inner one saves and restores false,
        // the outer one true. They must end in reverse order of creation.
        m_consoleWasOn = Log::ConsoleEnabled();
        Log::SetConsoleEnabled(false);
    }
}

LogCapture::~LogCapture() {
    Log::RemoveSink(m_sinkId);
    if (m_silenced) Log::SetConsoleEnabled(m_consoleWasOn);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->lines;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(m_state->mutex);
    return std::any_of(m_state->lines.begin(), m_state->lines.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    });
}

// Counts lines, not occurrences, and searches the stored form: tags are present and a line break
// appears as a backslash and 'n'. An empty text matches every line.
std::size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(m_state->mutex);
    return std::count_if(m_state->lines.begin(), m_state->lines.end(), [&](const LogLine& line) {
        return line.text.find(text) != std::string::npos;
    });
}

std::string LogCapture::Text() const {
    std::lock_guard lock(m_state->mutex);
    std::string out;
    for (const auto& line : m_state->lines) {
        out += line.text;
        out += '\n';
    }
    return out;
}

void LogCapture::Clear() {
    std::lock_guard lock(m_state->mutex);
    m_state->lines.clear();
}

// A null message stands for an exception without a text; what must not be null.
void Detail::LogHandlerThrew(const char* what, const char* message) {
    if (message) {
        Log::Error(std::string(what) + " threw: " + message);
    } else {
        Log::Error(std::string(what) + " threw an unknown exception");
    }
}

}  // namespace Engine
