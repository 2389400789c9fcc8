#pragma once
// Captures the engine log's lines for tests (and the headless harness).
// Thread safety: any thread; lines arrive under the log's lock.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log_line.h"

namespace Engine {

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

}  // namespace Engine
