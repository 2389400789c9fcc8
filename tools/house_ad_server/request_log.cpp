#include "tools/house_ad_server/request_log.h"

namespace Tools {

RequestLog::RequestLog(const std::string& path) {
    if (path.empty()) {
        m_file = stderr;
        return;
    }
    m_file = std::fopen(path.c_str(), "a");
    m_ownsFile = m_file != nullptr;
}

RequestLog::~RequestLog() {
    if (m_ownsFile) std::fclose(m_file);
}

void RequestLog::Append(const std::string& jsonLine) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back(jsonLine);
    if (m_file == nullptr) return;
    std::fputs(jsonLine.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

std::vector<std::string> RequestLog::Lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

}  // namespace Tools
