#pragma once
// The local ad server's request log: one JSON object per line, appended to a file (or written
// to stderr) and the latest lines kept in memory for in-process tests. Secrets never reach it:
// the caller masks them before the line is built. A file past its byte limit moves to
// "<path>.1" (replacing an older one) and a fresh file starts, so the log stays bounded; a path
// that is not a regular file (/dev/null, a pipe) is written as it is, never moved.
// Thread safety: every member may be called from any thread (the server's worker threads).

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace Tools {

class RequestLog {
public:
    /// Appends to path (at most maxBytes before it rotates); an empty path writes to stderr.
    /// Opened() tells whether it worked. keptLines: how many of the latest lines Lines() keeps.
    explicit RequestLog(const std::string& path, long long maxBytes = 8LL << 20,
                        std::size_t keptLines = 1000);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    /// Whether the log can be written.
    bool Opened() const { return m_file != nullptr; }
    /// Writes one line (a compact JSON object, no newline inside) and flushes it.
    void Append(const std::string& jsonLine);
    /// The latest lines written (at most keptLines).
    std::vector<std::string> Lines() const;

private:
    void Rotate();

    mutable std::mutex m_mutex;
    std::string m_path;
    std::FILE* m_file = nullptr;
    bool m_ownsFile = false;
    bool m_rotates = false;  // a regular file of our own, moved to "<path>.1" when full
    long long m_maxBytes;
    long long m_bytes = 0;
    std::size_t m_keptLines;
    std::deque<std::string> m_lines;
};

}  // namespace Tools
