// The house-ad-server program run as a child process: first line, serving, stopping.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "tests/tools/house_ad_server/child_process.h"
#include "tests/tools/house_ad_server/house_ad_setup.h"

namespace {

// A started program as its caller holds it: the process id and the read end of the pipe carrying
// its output. Both stay -1 when no pipe could be made. The caller has to reap pid and close out
// itself, since nothing is released when a Child goes out of scope.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

// Forks and runs the server program with args, its standard output, and on request its standard
// error too, going into one pipe. It returns without waiting for the program to be ready; callers
// learn that from the first line it prints.
Child Spawn(const std::vector<std::string>& args, bool withStderr = false) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    // Taken before the fork, so the child holds the right pid even if its parent dies before the
    // next lines run.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        HouseAdTesting::EndWithParent(parent);
        dup2(fds[1], STDOUT_FILENO);
        if (withStderr) dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        std::string exe = SP_HOUSE_AD_SERVER_EXE;
        argv.push_back(exe.data());
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers or
        // flushing the buffers copied from the test program, and 127 is a code no test here
        // expects.
        _exit(127);
    }
    // The parent gives up its copy of the write end. While that stayed open, ReadAll would never
    // see the end of the child's output.
    close(fds[1]);
    return {pid, fds[0]};
}

// Reads one line from fd, giving up after the timeout.
std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // Waiting in slices of 100 ms lets the loop look at the deadline again while the child
        // stays silent.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        // One byte at a time, so whatever follows the newline stays in the pipe for the next
        // ReadLine or ReadAll. The end of the output returns the unfinished line, just as the
        // timeout does.
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

int PortOf(const std::string& line) {
    std::smatch m;
    if (!std::regex_match(line, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
        return 0;
    return std::stoi(m[1]);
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
    // Not a status a normal exit can give: the low seven bits of -1 are all set, so WIFEXITED is
    // false and the caller's check fails.
    return -1;
}

TEST(HouseAdServerProcess, PrintsItsPortFirstServesAndStopsOnSigterm) {
    // Port 0 lets the system pick a free port, so test runs side by side do not collide; the
    // number is then read from the first line.
    Child child = Spawn({"--port", "0", "--api-key", "proc-key", "--request-log", "/dev/null"});
    ASSERT_GT(child.pid, 0);
    const std::string first = ReadLine(child.out, std::chrono::seconds(20));
    std::smatch m;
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
    // The pipe is closed only after the child has ended, because writing to a pipe without a
    // reader would raise SIGPIPE in it.
    close(child.out);
    // A process killed by SIGTERM's default action has not "exited", so this passes only if the
    // server catches the signal and leaves by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Whether the process has ended (gone, or a zombie nobody reaped yet).
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The line looks like "4242 (name) S 1 ...", and the name may itself hold spaces or brackets.
    // The last ')' ends it, and the state letter stands two characters further on.
    const size_t name = line.rfind(')');
    return name == std::string::npos || line.substr(name + 2, 1) == "Z";
}

TEST(HouseAdServerProcess, AServerAStoppedTestStartedEndsWithTheTest) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // A stand-in for a test killed by a time-out: it starts a server, then is killed.
    const pid_t test = fork();
    if (test == 0) {
        close(fds[0]);
        // The server is a grandchild of the real test program, which therefore cannot wait for it
        // with waitpid and has to watch it through Ended().
        Child server =
            Spawn({"--port", "0", "--api-key", "orphan-key", "--request-log", "/dev/null"});
        // The pid is sent only after this wait for the first line, so the kill below meets a
        // server that is already running.
        ReadLine(server.out, std::chrono::seconds(20));
        (void)!write(fds[1], &server.pid, sizeof server.pid);
        pause();
        _exit(0);
    }
    close(fds[1]);
    pid_t server = -1;
    pollfd p{fds[0], POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 20000), 0);
    ASSERT_EQ(read(fds[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
    close(fds[0]);
    // Without this check a server that failed to start would look like one that ended with its
    // parent.
    ASSERT_FALSE(Ended(server));
    // SIGKILL leaves no chance to clean up, so the server's end has to come from what Spawn
    // arranged in the child.
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    bool ended = false;
    // Up to 500 looks 20 ms apart, about ten seconds; a server still alive then is killed so that
    // it does not outlive the run.
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = Ended(server);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) kill(server, SIGKILL);
    EXPECT_TRUE(ended);
}

// How many of the non-blocking connects have their handshake done within the time.
size_t Established(const std::vector<int>& socks, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    size_t done = 0;
    // Marks sockets already counted, so that later rounds skip them and done can reach
    // socks.size(), which ends the wait early.
    std::vector<bool> counted(socks.size(), false);
    while (done < socks.size() && std::chrono::steady_clock::now() < until) {
        for (size_t i = 0; i < socks.size(); ++i) {
            pollfd p{socks[i], POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            if (counted[i] || poll(&p, 1, 0) <= 0) continue;
            getsockopt(socks[i], SOL_SOCKET, SO_ERROR, &error, &length);
            counted[i] = error == 0;
            done += counted[i] ? 1 : 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done;
}

// A burst of clients arriving while the accept loop is not running (stopped here; in the field
// a busy machine) waits in the system's queue: none has its handshake dropped, which would cost
// it a retry a second or more later.
TEST(HouseAdServerProcess, ABurstOfConnectionsWaitsInTheQueueUntilAccepted) {
    Child child = Spawn({"--port", "0", "--api-key", "proc-key", "--request-log", "/dev/null"});
    ASSERT_GT(child.pid, 0);
    const int port = PortOf(ReadLine(child.out, std::chrono::seconds(20)));
    ASSERT_GT(port, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    // A stopped process accepts nothing, but the kernel still completes handshakes for its
    // listening socket as long as the queue has room.
    kill(child.pid, SIGSTOP);
    std::vector<int> socks;
    for (int i = 0; i < 40; ++i) {
        const int sock = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        (void)!connect(sock, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        socks.push_back(sock);
    }
    // 500 ms is shorter than the wait before a dropped handshake is retried, so a connection that
    // needed a second attempt is not counted. Counting ends before SIGCONT, which would let the
    // server empty the queue.
    const size_t established = Established(socks, std::chrono::milliseconds(500));
    // A stopped process acts on SIGTERM only once it is continued, so this has to come before the
    // stop below.
    kill(child.pid, SIGCONT);
    for (int sock : socks) close(sock);
    kill(child.pid, SIGTERM);
    Reap(child.pid, std::chrono::seconds(10));
    close(child.out);
    EXPECT_EQ(established, socks.size());
}

TEST(HouseAdServerProcess, HelpAndMissingKeyExitWithoutServing) {
    Child help = Spawn({"--help"});
    EXPECT_NE(ReadLine(help.out, std::chrono::seconds(10)).find("usage: house-ad-server"),
              std::string::npos);
    int status = Reap(help.pid, std::chrono::seconds(10));
    close(help.out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The child inherits this environment, so a key set on the developer's machine would otherwise
    // let the server start. The variable stays unset for the rest of this test program.
    unsetenv("HOUSE_AD_API_KEY");
    Child keyless = Spawn({"--port", "0"});
    status = Reap(keyless.pid, std::chrono::seconds(10));
    close(keyless.out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace

namespace {

using HouseAdTesting::ServerFolder;

// Everything the child writes until it ends.
std::string ReadAll(int fd) {
    // Reads until every write end of the pipe is closed, so it returns only when the child has
    // ended or closed its output.
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

TEST(HouseAdServerProcess, ABadConfigurationExitsWithCodeTwoNamingTheField) {
    ServerFolder folder("process_bad_config");
    folder.config["retention_days"] = "forever";
    Child child = Spawn({"--config", folder.WriteConfig()}, true);
    // Reaping before reading works because the short output fits in the pipe's buffer. A child
    // that printed more than the buffer holds would block, and Reap would kill it at the timeout.
    const int status = Reap(child.pid, std::chrono::seconds(20));
    const std::string output = ReadAll(child.out);
    close(child.out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(output.find("\"retention_days\" must be a whole number"), std::string::npos)
        << output;
}

TEST(HouseAdServerProcess, ConfiguredServerReloadsOnSighupAndStatsPrintsWhatWasCounted) {
    ServerFolder folder("process_service");
    folder.config["geoip"] = {{"database", SP_HOUSE_AD_GEOIP_FIXTURE}};
    const std::string config = folder.WriteConfig();
    Child child = Spawn({"--config", config});
    const int port = PortOf(ReadLine(child.out, std::chrono::seconds(20)));
    ASSERT_GT(port, 0);
    // The second line of output, still in the pipe because ReadLine took no more than the first.
    EXPECT_NE(ReadLine(child.out, std::chrono::seconds(5))
                  .find("/json/ answers from the GeoIP database " SP_HOUSE_AD_GEOIP_FIXTURE
                        " (ShapePuzzle-Test-City built "),
              std::string::npos);
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(10));
    const std::string base = std::string("/api/v1/");
    const std::string key = std::string("/?access_token=") + HouseAdTesting::kGameKey;
    auto post = [&](const std::string& command) {
        auto res = client.Post((base + command + key).c_str(),
                               R"({"device_id":"d1","country_code":"FR"})", "application/json");
        return res ? res->status : 0;
    };
    for (const char* command : {"token", "ad-get", "ad-impression", "ad-count", "ad-click"}) {
        EXPECT_EQ(post(command), 200) << command;
    }
    // A creative dropped into the folder is served after SIGHUP.
    EXPECT_EQ(client.Get("/media/5/icon.png")->status, 404);
    folder.AddSample(5);
    // The signal only asks for the reload and nothing reports its end, so the loop asks for the
    // new icon up to 200 times, 25 ms apart.
    kill(child.pid, SIGHUP);
    bool served = false;
    for (int i = 0; i < 200 && !served; ++i) {
        served = client.Get("/media/5/icon.png")->status == 200;
        if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(served);
    kill(child.pid, SIGTERM);
    // The raw wait status is 0 only for a normal exit with code 0, so this one comparison covers
    // both.
    EXPECT_EQ(Reap(child.pid, std::chrono::seconds(10)), 0);
    close(child.out);

    // The table comes from a second process started after the server has gone, so the counts must
    // have outlived the server.
    Child stats = Spawn({"stats", "--config", config, "--game", "shape-puzzle"});
    const int status = Reap(stats.pid, std::chrono::seconds(20));
    const std::string table = ReadAll(stats.out);
    close(stats.out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << table;
    // The posts' row (creative "-"): 1 impression, 1 count, 1 click; each sample listed once.
    EXPECT_TRUE(
        std::regex_search(table, std::regex(R"(shape-puzzle\s+-\s+0\s+1\s+1\s+1\s+100\.00%)")))
        << table;
    EXPECT_TRUE(std::regex_search(table, std::regex(R"(shape-puzzle\s+3\s+1\s+0\s+0\s+0)")))
        << table;
    // One ad-get listed three creatives, hence 3 served. Creative 5 arrived after that request and
    // adds nothing.
    EXPECT_TRUE(std::regex_search(table, std::regex(R"(total\s+3\s+1\s+1\s+1)"))) << table;
}

}  // namespace
