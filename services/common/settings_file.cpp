/*
 * Reads whole files and replaces them through a temporary file, reporting failure by return value
 * and logging nothing.
 */
#include "services/common/settings_file.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace Services {

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    // An empty file gives an empty string, not nullopt, so callers can tell it from a missing one.
    return out.str();
}

bool WriteTextFileAtomically(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ostringstream suffix;
    // The thread id keeps writers on different threads of the process from sharing one temporary
    // file.
    suffix << ".tmp-" << std::this_thread::get_id();
    const std::filesystem::path temp = path.string() + suffix.str();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Flushing brings buffered write errors, such as a full disk, to light before the rename
        // can replace the old file.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    return false;
}

}  // namespace Services
