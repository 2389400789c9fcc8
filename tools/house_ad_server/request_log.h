#pragma once
// The local ad server's request log: one JSON object per line, appended to a file (or written
// to stderr) and kept in memory for in-process tests. Secrets never reach it: the caller masks
// them before the line is built.
// Thread safety: every member may be called from any thread (the server's worker threads).

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace Tools {

class RequestLog {
public:
    /// Appends to path; an empty path writes to stderr. Opened() tells whether it worked.
    explicit RequestLog(const std::string& path);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    /// Whether the log can be written.
    bool Opened() const { return m_file != nullptr; }
    /// Writes one line (a compact JSON object, no newline inside) and flushes it.
    void Append(const std::string& jsonLine);
    /// The lines written so far.
    std::vector<std::string> Lines() const;

private:
    mutable std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    bool m_ownsFile = false;
    std::vector<std::string> m_lines;
};

}  // namespace Tools
