/*
 * Each line goes into a bounded deque in memory first and then to the file or stderr, so Lines()
 * still has it when the file could not be opened. Append holds m_mutex throughout, and Rotate
 * relies on that. The need to rotate is decided before the write.
 */
#include "tools/house_ad_server/request_log.h"

#include <filesystem>

namespace Tools {

RequestLog::RequestLog(const std::string& path, long long maxBytes, std::size_t keptLines)
    : m_path(path), m_maxBytes(maxBytes), m_keptLines(keptLines) {
    if (path.empty()) {
        m_file = stderr;
        return;
    }
    m_file = std::fopen(path.c_str(), "a");
    m_ownsFile = m_file != nullptr;
    std::error_code ec;
    // Only a regular file is moved aside when full: renaming a device such as /dev/null (or a
    // pipe) would put a plain file in its place for everyone.
    m_rotates = std::filesystem::is_regular_file(path, ec);
    const auto size = m_rotates ? std::filesystem::file_size(path, ec) : 0;
    m_bytes = ec ? 0 : static_cast<long long>(size);
}

RequestLog::~RequestLog() {
    if (m_ownsFile && m_file != nullptr) std::fclose(m_file);
}

void RequestLog::Rotate() {
    std::fclose(m_file);
    std::error_code ec;
    std::filesystem::rename(m_path, m_path + ".1", ec);
    // A failed rename leaves the old file in place, so append mode keeps its lines.
    m_file = std::fopen(m_path.c_str(), ec ? "a" : "w");
    m_bytes = 0;
}

void RequestLog::Append(const std::string& jsonLine) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back(jsonLine);
    while (m_lines.size() > m_keptLines) m_lines.pop_front();
    if (m_file == nullptr) return;
    const auto size = static_cast<long long>(jsonLine.size()) + 1;
    // An empty file takes even an oversized line. With a limit of 100 and 90 bytes written, a
    // 10-character line counts as 11 and rotates.
    if (m_rotates && m_bytes > 0 && m_bytes + size > m_maxBytes) Rotate();
    if (m_file == nullptr) return;
    std::fputs(jsonLine.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
    m_bytes += size;
}

std::vector<std::string> RequestLog::Lines() const {
    std::lock_guard lock(m_mutex);
    return {m_lines.begin(), m_lines.end()};
}

}  // namespace Tools
