// The local in-house ad server measured from a client on 127.0.0.1: a post of "ad-get" on a
// kept-alive connection (TCP_NODELAY on, as curl has it), an icon fetch, and a 50 MB body from
// /bytes/ through httplib's client and through the curl command line on the same URL, in the same
// run; and the server's resident memory after thousands of 60 KB user records from as many
// devices (it keeps only the latest records and log lines, so the figure stays flat).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "tools/house_ad_server/house_ad_server.h"

extern char** environ;

namespace {

constexpr std::size_t kBytes = 50u * 1024u * 1024u;
constexpr const char* kRecord =
    R"({"device_id":"bench","email":"","country_code":"US","region_code":"CA",)"
    R"("year_of_birth":"2020","gender":"m","device_type":"Desktop","brand":"Unknow",)"
    R"("manufacturer":"Unknow","os_system":"Linux","os_version":"Unknow",)"
    R"("screen_resolution":"1280x720","game_store_id":"1","fb_token":"","fb_topic":"Game"})";

Tools::HouseAdServer& Server() {
    static std::unique_ptr<Tools::HouseAdServer> server = [] {
        Tools::HouseAdServerOptions options;
        options.port = 0;
        options.apiKey = "bench-key";
        options.requestLogPath = "/dev/null";
        auto s = std::make_unique<Tools::HouseAdServer>(options);
        if (!s->Start()) Engine::Log::Error("bench: the server did not start");
        return s;
    }();
    return *server;
}

void BM_AdGetPost(benchmark::State& state) {
    httplib::Client client("127.0.0.1", Server().Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    for (auto _ : state) {
        auto res =
            client.Post("/api/v1/ad-get/?access_token=bench-key", kRecord, "application/json");
        if (!res || res->status != 200) state.SkipWithError("ad-get failed");
        benchmark::DoNotOptimize(res);
    }
}
BENCHMARK(BM_AdGetPost)->Unit(benchmark::kMicrosecond);

void BM_IconFetch(benchmark::State& state) {
    httplib::Client client("127.0.0.1", Server().Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    for (auto _ : state) {
        auto res = client.Get("/media/1/icon.png");
        if (!res || res->status != 200) state.SkipWithError("icon fetch failed");
        benchmark::DoNotOptimize(res);
    }
}
BENCHMARK(BM_IconFetch)->Unit(benchmark::kMicrosecond);

void BM_Download50MBHttplib(benchmark::State& state) {
    httplib::Client client("127.0.0.1", Server().Port());
    const std::string path = "/bytes/" + std::to_string(kBytes);
    for (auto _ : state) {
        std::size_t received = 0;
        auto res = client.Get(path.c_str(), [&](const char*, std::size_t n) {
            received += n;
            return true;
        });
        if (!res || received != kBytes) state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Download50MBHttplib)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Download50MBCurl(benchmark::State& state) {
    const std::string url = Server().RootUrl() + "/bytes/" + std::to_string(kBytes);
    for (auto _ : state) {
        const char* argv[] = {"curl", "-s", "-o", "/dev/null", url.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("curl not found");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Download50MBCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// 3,000 posts of a 60 KB record per iteration, each from its own device id.
void BM_LargeTokenPostsResidentMemory(benchmark::State& state) {
    httplib::Client client("127.0.0.1", Server().Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string padding(60 * 1024, 'p');
    int device = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3000; ++i) {
            const std::string body = R"({"device_id":"mem-)" + std::to_string(device++) +
                                     R"(","padding":")" + padding + R"("})";
            auto res =
                client.Post("/api/v1/token/?access_token=bench-key", body, "application/json");
            if (!res || res->status != 200) state.SkipWithError("token failed");
        }
    }
    state.counters["resident_MB"] = ResidentMegabytes();
}
BENCHMARK(BM_LargeTokenPostsResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
