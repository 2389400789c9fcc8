// The house-ad-server program run as a child process: first line, serving, stopping.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

namespace {

// The -1 defaults are what a caller sees when the pipe could not be made.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

// Starts the server program with its standard output tied to a pipe, and returns the pid with the
// pipe's read end. The caller must reap the pid and close the descriptor.
Child Spawn(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        std::string exe = SP_HOUSE_AD_SERVER_EXE;
        argv.push_back(exe.data());
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only if execv failed. _exit skips the exit handlers copied from the test
        // process, and 127 differs from the codes 0 and 2 that the tests expect.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or reading would not see end of file after
    // the child exits.
    close(fds[1]);
    return {pid, fds[0]};
}

// Reads one line from fd, giving up after the timeout.
std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // Waiting in slices of 100 ms lets the loop check the deadline again while the child is
        // silent.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        // Reading one byte at a time leaves whatever follows the newline in the pipe. End of file
        // or an error returns the partial line.
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

// Waits for the child to end; kills it hard after the timeout. Returns its wait status.
int Reap(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    // On Linux WIFEXITED(-1) is false, so a child that had to be killed fails the callers' exit
    // checks.
    return -1;
}

TEST(HouseAdServerProcess, PrintsItsPortFirstServesAndStopsOnSigterm) {
    Child child = Spawn({"--port", "0", "--api-key", "proc-key", "--request-log", "/dev/null"});
    ASSERT_GT(child.pid, 0);
    const std::string first = ReadLine(child.out, std::chrono::seconds(20));
    std::smatch m;
    // The whole line has to match, and its only group holds the port the system picked for "--port
    // 0".
    ASSERT_TRUE(std::regex_match(first, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
        << first;
    const int port = std::stoi(m[1]);

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(10));
    auto res = client.Post("/api/v1/token/?access_token=proc-key", R"({"device_id":"d"})",
                           "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    kill(child.pid, SIGTERM);
    const int status = Reap(child.pid, std::chrono::seconds(10));
    close(child.out);
    // A process ended by the signal itself would fail here, so the server has to handle SIGTERM
    // and exit with 0.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(HouseAdServerProcess, HelpAndMissingKeyExitWithoutServing) {
    Child help = Spawn({"--help"});
    EXPECT_NE(ReadLine(help.out, std::chrono::seconds(10)).find("usage: house-ad-server"),
              std::string::npos);
    int status = Reap(help.pid, std::chrono::seconds(10));
    close(help.out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The child inherits this environment, so a key set on the developer's machine would let it
    // start and serve.
    unsetenv("HOUSE_AD_API_KEY");
    Child keyless = Spawn({"--port", "0"});
    status = Reap(keyless.pid, std::chrono::seconds(10));
    close(keyless.out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
