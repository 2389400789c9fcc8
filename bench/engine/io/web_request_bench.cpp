// A 50 MB download from a local cpp-httplib server on 127.0.0.1, fetched through the engine's
// web request (pumped as fast as data arrives, and paced at 60 frames a second as in the game)
// and through the curl command line on the same URL, in the same run.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/web_request.h"

// POSIX leaves this declaration to the program; it hands the benchmark's own environment to the
// curl process.
extern char** environ;

namespace {

constexpr std::size_t kBytes = 50u * 1024u * 1024u;

// Serves one in-memory block from its own thread. The constructor returns only once the server is
// running, so a request can be sent straight away.
class Server {
public:
    Server() : m_data(kBytes, 'p') {
        m_server.Get("/big.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                kBytes, "application/octet-stream",
                [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    // Each call writes at most 1 MiB, and the library calls again with a later
                    // offset until the whole length is sent, so 50 MiB takes at least 50 calls.
                    const std::size_t slice = std::min<std::size_t>(length, 1u << 20);
                    return sink.write(m_data.data() + offset, slice);
                });
        });
        // Binding happens before the thread starts, so the port is already known when Url() is
        // called.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        // Stopping makes the listen call return; joining first would wait forever.
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/big.bin"; }

private:
    std::string m_data;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

// Built on the first call and then shared. The benchmarks ask for the URL before their loops, so
// filling the block and starting the server are not timed.
Server& SharedServer() {
    static Server server;
    return server;
}

// Call it after the loop, when the iteration count is final.
void Finish(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

void BM_WebRequestDownload50MB(benchmark::State& state) {
    const std::string url = SharedServer().Url();
    for (auto _ : state) {
        auto request = Engine::WebRequest::Get(url);
        request->Send();
        while (!request->IsDone()) {
            Engine::WebRequests::Pump();
            Engine::WebRequests::Wait(16);
        }
        // Being done does not mean having succeeded, so both the result and the full size are
        // checked.
        if (request->Result() != Engine::WebRequestResult::Success ||
            request->Data().size() != kBytes) {
            state.SkipWithError("download failed");
        }
    }
    Finish(state);
}
BENCHMARK(BM_WebRequestDownload50MB)->UseRealTime()->Unit(benchmark::kMillisecond);

// A loopback port that listens and never accepts: requests to it stay in flight.
int SilentPort() {
    static const int port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port lets the system choose a free one, which getsockname reads back below.
        // The socket is left open on purpose of the static: the port must keep listening for later
        // calls.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 4096);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return static_cast<int>(ntohs(address.sin_port));
    }();
    return port;
}

// The bookkeeping of a long download queue, as an ad list of thousands of creatives makes it:
// N requests sent, one frame's pump, then all of them ended in sending order.
void BM_SendPumpAndEndManyRequests(benchmark::State& state) {
    const std::string url = "http://127.0.0.1:" + std::to_string(SilentPort()) + "/media";
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<Engine::WebRequest>> requests;
        // Reserved up front so that growing the vector does not add to the timed work.
        requests.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            requests.push_back(Engine::WebRequest::Get(url));
            requests.back()->Send();
        }
        Engine::WebRequests::Pump();
        for (auto& request : requests) request.reset();
    }
    // Reported as requests per second, so a cost that grows in step with the count shows the same
    // rate at 1000 and at 20000.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_SendPumpAndEndManyRequests)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_WebRequestDownload50MB_At60Fps(benchmark::State& state) {
    const std::string url = SharedServer().Url();
    const auto frame = std::chrono::microseconds(16667);
    for (auto _ : state) {
        auto request = Engine::WebRequest::Get(url);
        request->Send();
        auto next = std::chrono::steady_clock::now();
        while (!request->IsDone()) {
            Engine::WebRequests::Pump();
            // The deadline advances from the previous one, not from the current time, so a late
            // pump does not shift later frames. The end is noticed only after the sleep: a
            // download finished by the third pump, at about 33 ms, counts as 50 ms.
            next += frame;
            std::this_thread::sleep_until(next);
        }
        if (request->Result() != Engine::WebRequestResult::Success) {
            state.SkipWithError("download failed");
        }
    }
    Finish(state);
}
BENCHMARK(BM_WebRequestDownload50MB_At60Fps)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlCommandLineDownload50MB(benchmark::State& state) {
    std::string url = SharedServer().Url();
    std::string program = "curl";
    std::string silent = "-sS";
    std::string fail = "-f";
    std::string output = "-o";
    std::string sink = "/dev/null";
    // posix_spawnp takes non-const pointers, hence the named strings, and the list must end in
    // null. With -f an HTTP error gives a non-zero exit status, which the check below catches.
    char* argv[] = {program.data(), silent.data(), fail.data(), output.data(),
                    sink.data(),    url.data(),    nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("curl not found");
            // Without a child there is no valid pid to wait for, so the loop must end here.
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("curl failed");
    }
    Finish(state);
}
// Wall-clock time is needed because curl's work happens in another process and is missing from
// this one's CPU time. It includes starting and ending that process.
BENCHMARK(BM_CurlCommandLineDownload50MB)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
