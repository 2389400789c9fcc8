#pragma once
// Test helper: the shape-puzzle executable as a child process the test can signal, with its
// standard error kept in a file, and every wait bounded.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ShapePuzzle::Testing {

inline std::filesystem::path AppBinary() {
    const char* dir = std::getenv("SP_TEST_BINARY_DIR");
    return std::filesystem::path(dir ? dir : ".") / "app" / "shape-puzzle";
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Polls until done() holds or the time is up; true if it held.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class AppProcess {
public:
    /// Starts the app with args; env entries "NAME=value" are set, "NAME" alone is unset.
    AppProcess(const std::vector<std::string>& args, const std::filesystem::path& stderrFile,
               const std::vector<std::string>& env = {})
        : m_stderr(stderrFile) {
        m_pid = ::fork();
        if (m_pid != 0) return;
        for (const auto& entry : env) {
            const auto equals = entry.find('=');
            if (equals == std::string::npos) {
                ::unsetenv(entry.c_str());
            } else {
                ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
            }
        }
        std::FILE* err = std::fopen(stderrFile.c_str(), "w");
        if (err) ::dup2(::fileno(err), 2);
        std::FILE* out = std::fopen("/dev/null", "w");
        if (out) ::dup2(::fileno(out), 1);
        const std::string binary = AppBinary().string();
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ~AppProcess() {
        if (m_pid > 0 && !m_done) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    void Signal(int signal) const { ::kill(m_pid, signal); }
    /// Waits up to limit for the exit; the raw wait status, or -1 when it did not end (killed).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        int status = -1;
        const bool ended = WaitFor(
            [&] {
                m_done = m_done || ::waitpid(m_pid, &status, WNOHANG) == m_pid;
                return m_done;
            },
            limit);
        return ended ? status : -1;
    }
    std::string Stderr() const { return ReadText(m_stderr); }

private:
    pid_t m_pid = -1;
    bool m_done = false;
    std::filesystem::path m_stderr;
};

}  // namespace ShapePuzzle::Testing
